/*
 * Draws the panel's lines for opened files afresh on each call, reading the state from the scene
 * and keeping none of its own. Widgets edit local copies, and a change is passed on to the scene
 * or the input controller only when the widget reports one. The loading and refusal lines come
 * first because they need no object in view; the rest works on the index of that object.
 */
#include "ui/AddedModelsSection.h"

#include "animation/Animation.h"
#include "animation/Animator.h"
#include "app/ActionTable.h"
#include "app/InputController.h"
#include "scene/AddedModels.h"
#include "scene/Scene.h"
#include "ui/ObjectFieldEdit.h"

#include <imgui.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

constexpr float smallestScale = 0.001f;
constexpr float largestScale = 1000.0f;

void loadingAndRefusedLines(AddedModels& added)
{
    // The panel's font has no ellipsis glyph: three dots stand for it.
    for (const std::string& name : added.loadingNames())
        ImGui::TextDisabled("Loading %s...", name.c_str());
    if (added.failures().empty())
        return;
    // The red is popped before the button, which keeps the panel's usual text colour.
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.45f, 0.4f, 1.0f));
    // Passed through "%s" so that a percent sign in a file name or message is not read as a
    // format.
    for (const std::string& line : added.failures())
        ImGui::TextWrapped("%s", line.c_str());
    ImGui::PopStyleColor();
    if (ImGui::SmallButton("Clear these lines"))
        added.clearFailures();
}

void clipLines(Scene& scene, std::size_t index)
{
    const SceneObject& object = scene.objects[index];
    const AddedModel* parts = scene.town.openedPartsOf(object);
    if (parts && !parts->clipNames.empty()) {
        int current = parts->currentClip;
        // A negative current clip means none is chosen, and the box shows an empty preview.
        const char* shown = current >= 0 ? parts->clipNames[static_cast<std::size_t>(current)].c_str() : "";
        if (ImGui::BeginCombo("Clip", shown)) {
            for (std::size_t i = 0; i < parts->clipNames.size(); ++i) {
                const bool chosen = static_cast<int>(i) == current;
                // ImGui makes ids from labels, and two clips may share a name; the pushed index
                // keeps their rows apart.
                ImGui::PushID(static_cast<int>(i));
                // Picking the clip already chosen does nothing, so it is not started again.
                if (ImGui::Selectable(parts->clipNames[i].c_str(), chosen) && !chosen)
                    scene.playClip(index, static_cast<int>(i));
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
    }
    const Animator* animator = object.animated ? object.animator : nullptr;
    if (!animator || !animator->currentAnimation) {
        ImGui::TextDisabled("No clip.");
        return;
    }
    const float duration = animator->currentAnimation->duration;
    float time = animator->currentTime;
    // A clip without a positive duration gets a range of 0 to 1, so the slider's ends differ.
    if (ImGui::SliderFloat("Clip time", &time, 0.0f, duration > 0.0f ? duration : 1.0f, "%.1f ticks"))
        scene.setClipTime(index, time);
}

} // namespace

void drawAddedModelsSection(Scene& scene, InputController& input)
{
    loadingAndRefusedLines(*scene.added);
    const int inView = objectInView(scene);
    if (inView < 0)
        return;
    const std::size_t index = static_cast<std::size_t>(inView);
    clipLines(scene, index);
    // The x scale stands for all three axes, as the scene takes a single factor.
    float scale = scene.objects[index].scale.x;
    // AlwaysClamp holds typed values to the limits too, not just dragged ones.
    if (ImGui::DragFloat("Scale", &scale, 0.01f, smallestScale, largestScale, "%.3f",
            ImGuiSliderFlags_Logarithmic | ImGuiSliderFlags_AlwaysClamp))
        scene.setObjectScale(index, scale);
    // An empty source path is what marks one of the town's own objects.
    if (scene.objects[index].sourcePath.empty()) {
        ImGui::TextDisabled("Part of the town: it cannot be removed.");
        return;
    }
    if (ImGui::Button("Remove it (Delete)"))
        input.perform(Action::DeleteObject);
    ImGui::SameLine();
    ImGui::TextDisabled("from %s", scene.objects[index].sourcePath.c_str());
}
