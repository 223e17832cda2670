/*
 * Drives a real ViewerPanel through Dear ImGui in an OpenGL test context, with a pointer the tests
 * place by hand. Each drawn frame lets the panel record where its controls stand; the tests look
 * those places up by name, click them, and compare the shared ViewState with the settings they
 * expect. The panel works on the fixture's own view through pointers, so a test can also edit the
 * view directly, then draws a frame to let the panel catch up. The ImGui layer has to exist before
 * the first frame and outlive the panel.
 */
#include "ui/ImGuiLayer.h"
#include "ui/ViewerPanel.h"

#include "app/InputController.h"
#include "app/InputControllerScript.h"
#include "app/ViewState.h"
#include "app/ViewerTools.h"
#include "camera/Camera.h"
#include "render/TechniqueSettingTable.h"
#include "scene/Scene.h"
#include "support/GLTestEnvironment.h"
#include "support/OffscreenTarget.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int size = 256; // the test window's size
// The panel's library is told the display is this tall, so that the whole open section stands
// in it and every control can be clicked without scrolling.
constexpr float tallDisplay = 2400.0f;

// A value other than the setting's default, within its range.
void moveOffDefault(const TechniqueSettingInfo& info, TechniqueSettings& settings)
{
    const TechniqueSettings defaults;
    switch (info.kind) {
    case SettingKind::Number:
        // The far end of the range is taken unless the default already stands there: a default
        // equal to the maximum goes to the minimum, any other goes to the maximum.
        settings.*info.number = defaults.*info.number == info.maximum ? info.minimum : info.maximum;
        break;
    case SettingKind::Choice:
        // Same idea for a list: the first choice, or the last one when the first is the default.
        // It needs a list of at least two different choices.
        settings.*info.choice = defaults.*info.choice == info.choices.front() ? info.choices.back() : info.choices.front();
        break;
    case SettingKind::Colour:
        // Colours and policies get one fixed value with no look at the default, so a default
        // changed to this value would leave the setting unmoved and its reset untested.
        settings.*info.colour = glm::vec3(0.5f, 0.25f, 0.125f);
        break;
    case SettingKind::Policy:
        settings.*info.policy = ShadowRedrawPolicy::Whole;
        break;
    }
}

// The real panel with its library, driven with a pointer the test moves and presses.
class TechniquesPanel : public gltest::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        target = std::make_unique<gltest::OffscreenTarget>(size, size);
        ASSERT_TRUE(target->complete());
        layer = std::make_unique<ImGuiLayer>(gltest::window(), false);
        // At 250 wide and 2390 high the panel fits in the 256 by 2400 display that frame()
        // reports.
        panel = std::make_unique<ViewerPanel>(context(), PanelPlacement {0.0f, 0.0f, 250.0f, tallDisplay - 10.0f});
        panel->visibility.toggle();
    }

    void TearDown() override
    {
        // Reverse order of SetUp: the panel goes before the layer it draws through, and all three
        // go before the base class tears down.
        panel.reset();
        layer.reset();
        target.reset();
        GLTest::TearDown();
    }

    // Hands out addresses of the members, so panel and test see each other's edits. The path is
    // read at the time of the call: a test wanting another one sets settingsFile and builds a new
    // panel.
    PanelContext context() { return PanelContext {&scene, &camera, &input, &tools, &view, settingsFile}; }

    // One frame of the panel with the pointer at `at`, its left button down or not.
    void frame(ImVec2 at = ImVec2(-1000.0f, -1000.0f), bool down = false)
    {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        ImGuiIO& io = ImGui::GetIO();
        // Set after the GLFW backend's new frame, which writes the real window's size here, and
        // before ImGui::NewFrame, which reads size and pointer for the whole frame.
        io.DisplaySize = ImVec2(static_cast<float>(size), tallDisplay);
        io.MousePos = at;
        for (bool& button : io.MouseDown)
            button = false;
        // The state is given afresh each frame, so a drag lasts only as long as successive calls
        // pass true.
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        panel->addFrameTime(0.016f);
        panel->draw(100.0f);
        layer->endFrame();
    }

    static ImVec2 centre(const PanelRect& rect) { return ImVec2(rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f); }

    // Looks a control up by the name the panel recorded for it. A missing one fails the test but
    // still returns a rectangle, static so that the reference stays valid.
    const PanelRect& placeOf(const std::string& what)
    {
        const PanelRect* rect = panel->techniques.placeOf(what);
        if (!rect) {
            ADD_FAILURE() << "no control " << what;
            static const PanelRect none;
            return none;
        }
        return *rect;
    }

    // Over it, pressed, released: a click as the library takes one.
    void click(ImVec2 at)
    {
        frame(at);
        frame(at, true);
        frame(at);
    }

    // Where the control stands once the pointer is over it: a combo's options stand where they
    // are only from the second frame their list is shown.
    void click(const std::string& what)
    {
        frame(centre(placeOf(what)));
        // Looked up a second time because the hovering frame may have moved it. A click by name
        // therefore draws four frames: one to hover, then the three of the click.
        click(centre(placeOf(what)));
    }

    // The section is closed at first, as every section but the first two.
    void openSection()
    {
        frame();
        frame();
        // "Reset all" serves as the probe for the section: it has no place while the section is
        // closed and gets one when it is open.
        ASSERT_EQ(panel->techniques.placeOf("Reset all"), nullptr);
        const PanelRect* header = panel->techniques.placeOf("Techniques");
        ASSERT_NE(header, nullptr);
        click(centre(*header));
        frame();
        ASSERT_NE(panel->techniques.placeOf("Reset all"), nullptr);
    }

    std::unique_ptr<gltest::OffscreenTarget> target;
    // Order matters: members are built from top to bottom, and input calls window.port() in its
    // initialiser, so window has to come before it.
    Camera camera {1.0471973f, 1.0f, 0.1f, 1000.0f};
    Scene scene {&camera};
    ScriptedWindow window;
    ViewState view;
    InputController input {&camera, &view, window.port()};
    ViewerTools tools;
    std::string settingsFile;
    std::unique_ptr<ImGuiLayer> layer;
    std::unique_ptr<ViewerPanel> panel;
};

// Starts every round with all settings off their defaults and resets one. A reset that also
// touched a neighbour, or did nothing, would then differ from the expected value.
TEST_F(TechniquesPanel, EachSettingsResetPutsBackThatSettingAlone)
{
    openSection();
    TechniqueSettings allMoved;
    for (const TechniqueSettingInfo& info : techniqueSettingTable())
        moveOffDefault(info, allMoved);
    for (const TechniqueSettingInfo& info : techniqueSettingTable()) {
        SCOPED_TRACE(info.name);
        view.techniques = allMoved;
        // The view was changed behind the panel's back, so a frame is drawn before the reset is
        // looked for; its enabled state depends on the current value.
        frame();
        const PanelRect& widget = placeOf(info.name);
        EXPECT_GT(widget.width, 0.0f) << "a widget for every setting of the table";
        click(std::string("reset ") + info.name);
        TechniqueSettings expected = allMoved;
        resetToDefault(info, expected);
        EXPECT_EQ(view.techniques, expected);
    }
    // At its default, its reset is disabled; Reset all puts back the rest.
    view.techniques = allMoved;
    frame();
    click("Reset all");
    EXPECT_EQ(view.techniques, TechniqueSettings());
}

TEST_F(TechniquesPanel, ASliderEditsItsSettingWithinItsRangeAndIsOneChangeWhenReleased)
{
    openSection();
    const TechniqueSettingInfo& ambient = *findTechniqueSetting("light.ambient");
    // Copied rather than referenced, so that the pointer positions worked out below stay fixed
    // while further frames are drawn.
    const PanelRect slider = placeOf(ambient.name);
    const float y = slider.y + slider.height / 2.0f;
    ASSERT_EQ(panel->history.markPlaces().size(), 0u);
    frame(ImVec2(slider.x + 1.0f, y));
    frame(ImVec2(slider.x + 1.0f, y), true);
    EXPECT_EQ(view.techniques.ambient, ambient.minimum) << "pressed at its left end";
    // Past its right end the slider stops at the range's end.
    for (float x : {slider.x + slider.width / 3.0f, slider.x + slider.width * 2.0f}) {
        // The first stop is inside the slider, the second a full width beyond its right end: for a
        // slider 120 wide, 40 and 240 from its left edge. The button stays down, so the slider
        // keeps following the pointer outside itself.
        frame(ImVec2(x, y), true);
        EXPECT_FALSE(panel->cost.measuring()) << "still held: not a change yet";
    }
    EXPECT_EQ(view.techniques.ambient, ambient.maximum);
    frame(ImVec2(slider.x + slider.width * 2.0f, y));
    frame();
    ASSERT_TRUE(panel->cost.measuring()) << "released: one change";
    // The change runs from the value before the press to the value at release; the minimum and the
    // one-third stop passed on the way do not appear in it.
    EXPECT_EQ(panel->cost.measuringFrom(), TechniqueSettings());
    TechniqueSettings moved;
    moved.ambient = ambient.maximum;
    EXPECT_EQ(panel->cost.measuringTo(), moved);
    EXPECT_EQ(panel->history.markPlaces().size(), 1u) << "and one mark in the frame graph";
}

TEST_F(TechniquesPanel, ACombosOptionSetsItsChoice)
{
    struct Case {
        const char* setting;
        const char* option;
        void (*expect)(TechniqueSettings&);
    };
    const Case cases[] = {
        {"sunShadow.mapSize", "1024", [](TechniqueSettings& s) { s.sunMapSize = 1024; }},
        {"lampShadow.filter", "16", [](TechniqueSettings& s) { s.lampShadowFilter = 16; }},
        {"shadow.redraw", "whole", [](TechniqueSettings& s) { s.shadowRedraw = ShadowRedrawPolicy::Whole; }},
    };
    openSection();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // Back to the defaults for each case, so that the expected settings differ from them in
        // that case's choice alone.
        view.techniques = TechniqueSettings();
        frame();
        click(c.setting);
        ASSERT_NE(panel->techniques.placeOf(std::string(c.setting) + " " + c.option), nullptr) << "the combo opened";
        // An option is recorded under its setting's name, a space and its label, such as
        // "sunShadow.mapSize 1024".
        click(std::string(c.setting) + " " + c.option);
        TechniqueSettings expected;
        c.expect(expected);
        EXPECT_EQ(view.techniques, expected);
        // Another frame without the list is needed before its options lose their places.
        frame();
        EXPECT_EQ(panel->techniques.placeOf(std::string(c.setting) + " " + c.option), nullptr) << "and closed";
    }
}

TEST_F(TechniquesPanel, TheSplitControlsSetTheSplitViewFromTheLeft)
{
    openSection();
    view.techniques.lampReach = 90.0f; // given at start-up
    view.debug.view = DebugView::Albedo;
    frame();
    click("Split view");
    ASSERT_TRUE(view.split.on);
    EXPECT_EQ(view.split.right, view.techniques) << "the right's setting starts as the left's";
    EXPECT_EQ(view.split.rightDebug.view, DebugView::Albedo);

    // Written straight into the panel's choice instead of through its widget; the single frame
    // below must carry both this and the left's edit into view.split.
    panel->techniques.split.rightValue.sunAzimuth = 120.0f; // the first setting, the one picked at first
    view.techniques.ambient = 0.7f; // an edit on the left
    frame();
    TechniqueSettings expected = view.techniques;
    expected.sunAzimuth = 120.0f;
    EXPECT_EQ(view.split.right, expected) << "kept in step with the left every frame";

    // Chosen before the click, so the switch to a debug view takes effect with Normals already
    // set. The azimuth of 120 is still held, yet the right's settings must equal the left's again.
    panel->techniques.split.debugView = DebugView::Normals;
    click("a debug view");
    EXPECT_EQ(view.split.right, view.techniques);
    EXPECT_EQ(view.split.rightDebug.view, DebugView::Normals);
    EXPECT_EQ(view.debug.view, DebugView::Albedo);

    click("Split view");
    EXPECT_FALSE(view.split.on);
}

TEST_F(TechniquesPanel, UntouchedItChangesNothingTheFrameReads)
{
    openSection();
    const ViewState before = view;
    // The pointer passes over every setting's widget and reset without pressing.
    for (const TechniqueSettingInfo& info : techniqueSettingTable()) {
        frame(centre(placeOf(info.name)));
        frame(centre(placeOf(std::string("reset ") + info.name)));
    }
    // Forty idle frames feed the panel 0.64 seconds of frame time, giving a change wrongly noticed
    // while hovering the chance to show up as a measurement or a mark.
    for (int i = 0; i < 40; ++i)
        frame();
    EXPECT_EQ(view.techniques, before.techniques);
    EXPECT_EQ(view.split.on, before.split.on);
    EXPECT_EQ(view.split.divider, before.split.divider);
    EXPECT_EQ(view.split.right, before.split.right);
    EXPECT_EQ(view.debug.view, before.debug.view);
    EXPECT_FALSE(panel->cost.measuring());
    EXPECT_TRUE(panel->cost.results().empty());
    EXPECT_TRUE(panel->history.markPlaces().empty());
}

TEST_F(TechniquesPanel, SaveAndLoadUseTheFileTheViewerWasStartedWithAndShowTheirLines)
{
    settingsFile = "tuned.json";
    // Built anew because SetUp's panel was given its context before the path was set. The new
    // panel also needs its own visibility toggle.
    panel = std::make_unique<ViewerPanel>(context(), PanelPlacement {0.0f, 0.0f, 250.0f, tallDisplay - 10.0f});
    panel->visibility.toggle();
    EXPECT_EQ(panel->techniques.path(), "tuned.json");
    std::string written;
    TechniqueSettings writtenSettings;
    panel->techniques.writeFile = [&](const std::string& path, const TechniqueSettings& settings, std::string&) {
        written = path;
        writtenSettings = settings;
        return true;
    };
    bool readable = true;
    panel->techniques.readFile = [&](const std::string& path, TechniqueSettings& settings, std::vector<std::string>& lines) {
        if (!readable) {
            lines.push_back(path + " refused whole");
            return false;
        }
        // Starts from the defaults as a load does, so the normalStrength of 0.5 set before saving
        // must be gone after Load, not merged with the 256.
        settings = TechniqueSettings();
        settings.lampMapSize = 256;
        lines.push_back("one value refused");
        return true;
    };
    openSection();
    view.techniques.normalStrength = 0.5f;
    frame();
    click("Save");
    EXPECT_EQ(written, "tuned.json");
    EXPECT_EQ(writtenSettings, view.techniques);
    EXPECT_EQ(panel->techniques.fileLines(), std::vector<std::string> {"saved to tuned.json"});

    click("Load");
    TechniqueSettings loaded;
    loaded.lampMapSize = 256;
    EXPECT_EQ(view.techniques, loaded) << "the file's values over the defaults";
    EXPECT_EQ(panel->techniques.fileLines(), (std::vector<std::string> {"loaded tuned.json", "one value refused"}));

    readable = false;
    // An edit made after the load, so that a refused file which still wrote defaults or the
    // earlier values would be noticed.
    view.techniques.ambient = 0.4f;
    const TechniqueSettings kept = view.techniques;
    click("Load");
    EXPECT_EQ(view.techniques, kept) << "a file refused whole changes nothing";
    // On refusal the reader's line stands alone, without the "loaded" line that comes first on
    // success.
    EXPECT_EQ(panel->techniques.fileLines(), std::vector<std::string> {"tuned.json refused whole"});
}

} // namespace
