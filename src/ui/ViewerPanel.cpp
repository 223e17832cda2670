/*
 * Draws the viewer's panel window or, while that is hidden, the start hint, and passes frame
 * durations on to the graph and the cost measurement. draw() picks between the two, and
 * drawPanel() runs the sections in a fixed order inside one ImGui window. The frame section leaves
 * a flag that the pass counts section reads later in the same frame and that wantsPassTimes()
 * reports afterwards. Most controls edit a local copy and hand the result on as an action, a
 * setter call or edit steps, so what they show is read afresh each frame.
 */
#include "ui/ViewerPanel.h"

#include "app/ActionTable.h"
#include "app/InputController.h"
#include "app/ViewState.h"
#include "app/ViewerTools.h"
#include "ui/AddedModelsSection.h"
#include "camera/Camera.h"
#include "common/Transforms.h"
#include "environment/Terrain.h"
#include "scene/ObjectEditing.h"
#include "render/PassProfiler.h"
#include "scene/Scene.h"
#include "scene/SceneLayout.h"
#include "render/ShadowMaps.h"
#include "ui/ShadowMapPreview.h"
#include "ui/ShadowPreviewFaces.h"
#include "ui/ObjectFieldEdit.h"
#include "ui/PassCountsSection.h"
#include "ui/PreviewMarks.h"
#include "ui/ShaderReloadSection.h"
#include "ui/ViewSection.h"
#include "ui/ScreenProjection.h"
#include "ui/SwitchBinding.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

float groundBelow(const Camera& camera)
{
    // Without a terrain the ground counts as height 0, so the panel's "Above ground" is then
    // simply the camera's y.
    return camera.terrain ? camera.terrain->getHeight(camera.position.x, camera.position.z) : 0.0f;
}

} // namespace

// In the initialisers "context" is the parameter, not the member: techniques and speed are
// declared before the member and so are built before it is filled. The camera is dereferenced here
// and must not be null.
ViewerPanel::ViewerPanel(const PanelContext& context, const PanelPlacement& placement)
    : techniques(context.settingsFile)
    , speed(*context.camera)
    , context(context)
    , placement(placement)
{
}

// Defaulted here rather than in the header because unique_ptr needs the complete ShadowMapPreview
// type to delete it, and the header only declares it.
ViewerPanel::~ViewerPanel() = default;

void ViewerPanel::addFrameTime(float deltaTime)
{
    history.add(deltaTime);
    // The cost takes milliseconds where the history takes deltaTime as it comes: 0.016 is passed
    // on as 16.
    cost.addFrame(deltaTime * 1000.0f);
}

// Tests the same two conditions as draw(), so a change to one has to be made in the other.
bool ViewerPanel::hasSomethingToDraw(float secondsShown) const
{
    return visibility.shown() || hint.opacity(secondsShown) > 0.0f;
}

void ViewerPanel::draw(float secondsShown)
{
    // Cleared first, so that a frame with only the hint, or with nothing, leaves an empty
    // rectangle.
    rect = PanelRect();
    if (visibility.shown()) {
        drawPanel();
        return;
    }
    // A flag left from the last shown frame would make wantsPassTimes() true as soon as the panel
    // is shown again, before its sections are drawn.
    frameSectionOpen = false;
    const float opacity = hint.opacity(secondsShown);
    if (opacity > 0.0f)
        drawHint(opacity);
}

void ViewerPanel::drawHint(float opacity)
{
    const ImGuiIO& io = ImGui::GetIO();
    // The pivot (0, 1) pins the window's bottom left corner, so it grows upwards from there: on a
    // display 720 high its lower edge stays at 710.
    ImGui::SetNextWindowPos(ImVec2(10.0f, io.DisplaySize.y - 10.0f), ImGuiCond_Always, ImVec2(0.0f, 1.0f));
    // This sets the background's own alpha, so the opacity is multiplied in by hand, while the
    // style variable below fades the text. At opacity 0.5 the background gets 0.3.
    ImGui::SetNextWindowBgAlpha(0.6f * opacity);
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, opacity);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs
        | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;
    if (ImGui::Begin("##hint", nullptr, flags))
        ImGui::TextUnformatted("F2: panel");
    ImGui::End();
    ImGui::PopStyleVar();
}

void ViewerPanel::drawPanel()
{
    ImGui::SetNextWindowPos(ImVec2(placement.x, placement.y), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(placement.width, placement.height), ImGuiCond_FirstUseEver);
    // Reset before the sections run, because frameSection() only ever sets it; with the window
    // collapsed no section runs and it stays false.
    frameSectionOpen = false;
    if (ImGui::Begin("Eldvarra (F2 hides)", nullptr, ImGuiWindowFlags_NoSavedSettings)) {
        switchesSection();
        frameSection();
        animationSection();
        cameraSection();
        objectSection();
        flightsSection();
        screenshotSection();
        drawViewSection(view());
        techniques.draw(view(), cost);
        shadowMapsSection();
        // Has to follow frameSection(), which sets frameSectionOpen for this frame.
        passCountsSection(context.tools->lastCounts, frameSectionOpen);
        shaderReloadSection(context.tools->shaderReloader(), *context.input);
        controlsSection();
    }
    // After every section that may change them: a held slider is not a change yet.
    if (cost.observe(view().techniques, techniques.editing()))
        history.mark();
    // Position and size are those of the current window, so they are read before End().
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    rect = PanelRect {pos.x, pos.y, size.x, size.y};
    ImGui::End();
}

void ViewerPanel::switchesSection()
{
    if (!ImGui::CollapsingHeader("Switches", ImGuiTreeNodeFlags_DefaultOpen))
        return;
    const RenderSwitches shown = view().switches;
    // The boxes edit a copy, and writeSwitches() gets both states, so the view's switches are not
    // written here.
    RenderSwitches wanted = shown;
    bool changed = ImGui::Checkbox("Wireframe (Space)", &wanted.wireframe);
    // With |= the checkbox call runs whatever came before; a short-circuiting || would leave this
    // box undrawn in the frame the first one changes.
    changed |= ImGui::Checkbox("Point light (L)", &wanted.pointLightOn);
    const bool playing = context.camera->playing;
    ImGui::BeginDisabled(playing);
    changed |= ImGui::Checkbox("Normal mapping (N)", &wanted.normalMappingOn);
    ImGui::EndDisabled();
    if (playing)
        ImGui::TextDisabled("Normal mapping waits while a flight plays.");
    if (changed)
        writeSwitches(*context.input, shown, wanted);
}

void ViewerPanel::frameSection()
{
    if (!ImGui::CollapsingHeader("Frame", ImGuiTreeNodeFlags_DefaultOpen))
        return;
    // Set before the early return below. wantsPassTimes() reads it to ask for the profiler, so
    // waiting for valid figures first would mean never asking for them.
    frameSectionOpen = true;
    const std::vector<float>& times = history.milliseconds();
    // back() on an empty vector is undefined, and before the first frame time there is nothing to
    // show.
    const float latest = times.empty() ? 0.0f : times.back();
    ImGui::Text("%.1f frames/s   last frame %.1f ms", history.framesPerSecond(), latest);
    frameGraph();
    const FrameFigures& figures = context.tools->lastFigures;
    if (!figures.valid) {
        ImGui::TextDisabled("Pass times after the first second.");
        return;
    }
    ImGui::Text("Passes (median of the last second, ms):");
    for (int i = 0; i < passCount; ++i)
        ImGui::BulletText("%-11s %6.1f", PassProfiler::name(static_cast<Pass>(i)),
            figures.passMilliseconds[static_cast<size_t>(i)]);
}

void ViewerPanel::frameGraph()
{
    const std::vector<float>& times = history.milliseconds();
    char span[64];
    std::snprintf(span, sizeof span, "last %.0f s, longest %.0f ms", history.spanSeconds(), history.longestMilliseconds());
    // The cost of the last settings change is written in the graph itself, so that nothing
    // below moves when a change comes.
    std::string overlay = span;
    // A running measurement takes the place of the previous result, which is therefore hidden
    // until the new one is done.
    if (cost.measuring()) {
        overlay += "\nmeasuring a settings change: " + std::to_string(cost.framesToGo()) + " frames to go";
    } else if (!cost.results().empty()) {
        const SettingCost::Result& last = cost.results().back();
        overlay += "\n" + settingChangeText(last.from, last.to) + "\n" + settingCostFrames(last);
    }
    // The scale leaves a tenth above the longest frame, and the added 1 keeps it from having zero
    // height when no time is recorded: a longest frame of 20 ms gives a top of 23.
    ImGui::PlotLines("##frametimes", times.data(), static_cast<int>(times.size()), 0, overlay.c_str(), 0.0f,
        history.longestMilliseconds() * 1.1f + 1.0f, ImVec2(ImGui::GetContentRegionAvail().x, 60.0f));
    // A settings change is a line across the graph at its frame, the one still measured brighter.
    const std::vector<std::size_t> marks = history.markPlaces();
    // The step below divides by the number of times less one, which would be zero for a single
    // time and would wrap round for none.
    if (marks.empty() || times.size() < 2)
        return;
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    // The curve is drawn inside the frame's padding, so the marks are placed in the same inner
    // rectangle to line up with its points. With 101 times across 400 units, neighbouring points
    // are 4 apart.
    const ImVec2 low(ImGui::GetItemRectMin().x + padding.x, ImGui::GetItemRectMin().y + padding.y);
    const ImVec2 high(ImGui::GetItemRectMax().x - padding.x, ImGui::GetItemRectMax().y - padding.y);
    const float step = (high.x - low.x) / static_cast<float>(times.size() - 1);
    ImDrawList* list = ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i < marks.size(); ++i) {
        // A mark beyond the last recorded time is held at the right edge.
        const float x = low.x + step * static_cast<float>(std::min(marks[i], times.size() - 1));
        // Only the newest mark can still be under measurement: with three marks and a measurement
        // running, the third is yellow and the first two are blue.
        const bool measured = !(cost.measuring() && i + 1 == marks.size());
        list->AddLine(ImVec2(x, low.y), ImVec2(x, high.y),
            measured ? IM_COL32(120, 200, 255, 160) : IM_COL32(255, 220, 64, 255), 1.0f);
    }
}

void ViewerPanel::animationSection()
{
    if (!ImGui::CollapsingHeader("Animation"))
        return;
    AnimationClock& animation = view().animation;
    // The checkbox flips only this copy. A click is sent on as a toggle, and the box is set from
    // the clock again in the next frame.
    bool paused = animation.paused();
    if (ImGui::Checkbox("Paused (O)", &paused))
        context.input->perform(Action::ToggleAnimationPause);
    ImGui::SameLine();
    // Asks the clock again instead of using the copy, so the button follows the state the clock
    // really has after the action.
    ImGui::BeginDisabled(!animation.paused());
    if (ImGui::Button("Step"))
        animation.requestStep();
    ImGui::EndDisabled();
    float factor = animation.speed();
    if (ImGui::SliderFloat("Speed", &factor, AnimationClock::minSpeed, AnimationClock::maxSpeed, "%.2fx"))
        animation.setSpeed(factor);
}

void ViewerPanel::cameraSection()
{
    if (!ImGui::CollapsingHeader("Camera"))
        return;
    const Camera& camera = *context.camera;
    ImGui::Text("Position  %.2f  %.2f  %.2f", camera.position.x, camera.position.y, camera.position.z);
    ImGui::Text("Above ground  %.2f", camera.position.y - groundBelow(camera));
    ImGui::Text("Yaw %.1f   Pitch %.1f   Field of view %.1f", camera.yaw, camera.pitch,
        transforms::toDegrees(camera.fov));
    float factor = speed.factor();
    // On the logarithmic scale equal travel multiplies the factor by equal amounts, which leaves
    // room for fine control at the low end.
    if (ImGui::SliderFloat("Speed factor", &factor, CameraSpeed::minFactor, CameraSpeed::maxFactor, "%.2f",
            ImGuiSliderFlags_Logarithmic))
        speed.setFactor(factor, *context.camera);
}

void ViewerPanel::objectSection()
{
    if (!ImGui::CollapsingHeader("Object"))
        return;
    Scene& scene = *context.scene;
    InputController& input = *context.input;
    int mode = input.transformMode;
    bool modeChanged = ImGui::RadioButton("ROTATE", &mode, editModeRotate);
    ImGui::SameLine();
    modeChanged |= ImGui::RadioButton("TRANSLATE", &mode, editModeTranslate);
    ImGui::SameLine();
    ImGui::TextDisabled("(Tab)");
    // A radio button also reports a click when it is already chosen. The action is a toggle, so
    // without the comparison such a click would switch to the other mode.
    if (modeChanged && mode != input.transformMode)
        input.perform(Action::ToggleTransformMode);
    const int index = objectInView(scene);
    // A negative index means that no object is in view. Saving the layout and the added models do
    // not depend on one, so they are still drawn before returning.
    if (index < 0) {
        ImGui::TextDisabled("No object in view to edit.");
        layoutSaveLine();
        drawAddedModelsSection(scene, input);
        return;
    }
    // This refers into the scene's vector, so nothing may add or remove objects while it is in
    // use; the added models section, which offers removal, comes after its last use.
    const SceneObject& object = scene.objects[static_cast<size_t>(index)];
    ImGui::Text("In view: %s", object.name.empty() ? "(unnamed)" : object.name.c_str());
    // The drag edits a copy, and the difference from the object is applied to the scene as edit
    // steps. Equal limits of 0 mean that ImGui sets no bounds.
    float position[3] = {object.position.x, object.position.y, object.position.z};
    if (ImGui::DragFloat3("Position", position, 0.05f, 0.0f, 0.0f, "%.2f"))
        applyEditSteps(scene, stepsToPosition(object, glm::vec3(position[0], position[1], position[2])));
    float rotation[3] = {object.rotation.x, object.rotation.y, object.rotation.z};
    if (ImGui::DragFloat3("Rotation", rotation, 0.5f, 0.0f, 0.0f, "%.1f"))
        applyEditSteps(scene, stepsToRotation(object, glm::vec3(rotation[0], rotation[1], rotation[2])));
    ImGui::Checkbox("Mark it in the view", &markObject);
    if (markObject)
        markObjectInView(index);
    layoutSaveLine();
    // Below the town's controls, so they keep their places: the opened files' clips, scale and
    // removal, and what is still loading or was refused.
    drawAddedModelsSection(scene, input);
}

void ViewerPanel::layoutSaveLine()
{
    const ViewerTools& tools = *context.tools;
    if (ImGui::Button("Save the layout (F5)"))
        context.input->perform(Action::SaveLayout);
    ImGui::SameLine();
    // Three states: unset until a save has been tried in this run, then true or false for the last
    // one. The viewer's input step carries out the save, so its result shows in a later frame.
    if (!tools.lastLayoutSaved)
        ImGui::TextDisabled("restored at the next start");
    else if (*tools.lastLayoutSaved)
        ImGui::Text("saved to %s", layout::fileName);
    else
        ImGui::Text("%s not saved (see the terminal)", layout::fileName);
}

// The index must be a valid place in the scene's objects; objectSection() has already turned away
// negative ones.
void ViewerPanel::markObjectInView(int index)
{
    const SceneObject& object = context.scene->objects[static_cast<size_t>(index)];
    const Camera& camera = *context.camera;
    const ImGuiIO& io = ImGui::GetIO();
    const auto point = projectToWindow(camera.getProjectionMatrix() * camera.getViewMatrix(), object.position,
        io.DisplaySize.x, io.DisplaySize.y);
    if (!point)
        return;
    // The background list lies behind every ImGui window, so the panel covers the mark where they
    // overlap.
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const ImVec2 centre(point->x, point->y);
    const ImU32 colour = IM_COL32(255, 220, 64, 255);
    list->AddCircle(centre, 12.0f, colour, 24, 2.0f);
    // The arms reach 18 from the centre and the circle 12, so 6 of each stands out beyond it.
    list->AddLine(ImVec2(centre.x - 18.0f, centre.y), ImVec2(centre.x + 18.0f, centre.y), colour, 1.0f);
    list->AddLine(ImVec2(centre.x, centre.y - 18.0f), ImVec2(centre.x, centre.y + 18.0f), colour, 1.0f);
    if (!object.name.empty())
        list->AddText(ImVec2(centre.x + 16.0f, centre.y - 20.0f), colour, object.name.c_str());
}

void ViewerPanel::flightsSection()
{
    if (!ImGui::CollapsingHeader("Flights"))
        return;
    InputController& input = *context.input;
    if (ImGui::Button(input.recording ? "Stop recording (R)" : "Record (R)"))
        input.perform(Action::ToggleRecording);
    ImGui::SameLine();
    // Read after the button, so this text can already show the new state while the button's label
    // changes a frame later.
    ImGui::TextUnformatted(input.recording ? "recording" : "not recording");
    const Camera& camera = *context.camera;
    if (ImGui::Button(camera.playing ? "Stop playing (F1)" : "Play (F1)"))
        input.perform(Action::TogglePlayback);
    ImGui::SameLine();
    ImGui::Text("%s, %zu poses loaded", camera.playing ? "playing" : "not playing", camera.poses.size());
    ImGui::TextDisabled("To video, from the repository root:");
    ImGui::TextWrapped("build/tools/capture/eldvarra-capture --path %s --video flight.mp4", InputController::recordedPathFile);
}

void ViewerPanel::screenshotSection()
{
    if (!ImGui::CollapsingHeader("Screenshot"))
        return;
    const ViewerTools& tools = *context.tools;
    if (ImGui::Button("Save screenshot (F12)"))
        context.input->perform(Action::SaveScreenshot);
    // The panel is drawn before the screenshot is taken, so a new path appears in a later frame at
    // the earliest.
    if (tools.lastScreenshotPath.empty())
        ImGui::TextDisabled("None saved yet.");
    else
        ImGui::TextWrapped("Saved: %s", tools.lastScreenshotPath.c_str());
}

void ViewerPanel::shadowMapsSection()
{
    if (!ImGui::CollapsingHeader("Shadow maps"))
        return;
    const ShadowMaps* maps = context.scene->shadowMaps;
    if (!maps) {
        ImGui::TextDisabled("No shadow maps yet.");
        return;
    }
    static const char* const faceNames[] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};
    // faceNames is indexed in the slider's own arguments, before the slider can limit anything, so
    // the value has to be in 0 to 5 already. The name serves as the format and, having no
    // conversion in it, replaces the number.
    cubeFace = clampCubeFace(cubeFace);
    ImGui::SliderInt("Lamp face", &cubeFace, 0, 5, faceNames[cubeFace], ImGuiSliderFlags_AlwaysClamp);
    cubeFace = clampCubeFace(cubeFace);
    if (!shadowPreview)
        shadowPreview = std::make_unique<ShadowMapPreview>();
    // Worked out for the face just chosen, so that marks and image agree; the preview gets them
    // only while the overlay switch is on, else null.
    const PreviewMarks marks =
        previewMarks(context.scene->frames.casters.redraw, maps->shadowWidth, maps->pointShadowSize, cubeFace);
    shadowPreview->update(
        maps->depthMap, maps->depthCubeMap, cubeFace, view().debug.overlays.redrawRegions ? &marks : nullptr);
    // The images' row 0 is the maps' bottom row: flipped to stand upright.
    const float side = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2.0f;
    const auto image = [side](unsigned texture) {
        // The texture's number is widened to pointer size first, since ImTextureID may be a
        // pointer type.
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)), ImVec2(side, side),
            ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
    };
    // A group makes the label and its image one item, so that SameLine() puts the lamp's label
    // beside the sun's label and not beside its image.
    ImGui::BeginGroup();
    ImGui::TextUnformatted("Sun");
    image(shadowPreview->directionalImage());
    ImGui::EndGroup();
    ImGui::SameLine();
    ImGui::BeginGroup();
    ImGui::Text("Lamp, face %s", faceNames[cubeFace]);
    image(shadowPreview->pointFaceImage());
    ImGui::EndGroup();
}

void ViewerPanel::controlsSection()
{
    if (!ImGui::CollapsingHeader("Controls"))
        return;
    // EndTable() may be called only when this returned true, hence the return here.
    if (!ImGui::BeginTable("##controls", 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV))
        return;
    for (const ControlRow& row : controlRows()) {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::TextUnformatted(row.keys);
        ImGui::TableSetColumnIndex(1);
        ImGui::TextWrapped("%s", row.action);
    }
    ImGui::EndTable();
}
