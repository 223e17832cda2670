/*
 * Checks that the panel and the keyboard change the same render switches. A scripted window plays
 * key presses into a real input controller, while a click goes through writeSwitches with the full
 * set of wanted switches. Both paths end in the one ViewState, which the tests read after each
 * step. The last test covers a click that is only partly carried out because a camera flight is
 * playing.
 */
#include "ui/SwitchBinding.h"

#include "app/InputController.h"
#include "app/InputControllerScript.h"
#include "app/ViewState.h"
#include "camera/Camera.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class SwitchBinding : public ::testing::Test {
protected:
    SwitchBinding()
        : controller(&camera, &view, window.port())
    {
        // Key events reach the controller through this callback, with scancode and modifiers left
        // at 0.
        window.keyEvents = [this](int key, int action) { controller.onKey(key, 0, action, 0); };
    }

    void frame(std::initializer_list<int> keys)
    {
        window.hold(keys);
        controller.processInput(nullptr, 0.01f);
    }

    // What the panel does with a click: shows the view's switches and asks for the wanted ones.
    bool click(const RenderSwitches& wanted) { return writeSwitches(controller, view.switches, wanted); }

    Camera camera {1.0471973f, 1.0f, 0.1f, 1000.0f};
    ScriptedWindow window;
    ViewState view;
    // Stays last: members are built in declaration order, and the constructor calls window.port()
    // and passes pointers to camera and view.
    InputController controller;
};

struct SwitchCase {
    const char* name;
    int key;
    // Returns a reference, so the one test body can both read the switch and set it. The lambdas
    // below spell out bool& because a deduced return type would be a copy.
    std::function<bool&(RenderSwitches&)> field;
};

const SwitchCase switchCases[] = {
    {"Wireframe", GLFW_KEY_SPACE, [](RenderSwitches& s) -> bool& { return s.wireframe; }},
    {"PointLight", GLFW_KEY_L, [](RenderSwitches& s) -> bool& { return s.pointLightOn; }},
    {"NormalMapping", GLFW_KEY_N, [](RenderSwitches& s) -> bool& { return s.normalMappingOn; }},
};

// SwitchBinding is already a gtest Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class SwitchBindingBothWays : public SwitchBinding, public ::testing::WithParamInterface<SwitchCase> {};

// A click and the key flip the same state: the panel sees what the key did, the key undoes
// what the click did, and the frame reads the result either way.
TEST_P(SwitchBindingBothWays, AClickAndTheKeyFlipTheSameState)
{
    const SwitchCase& c = GetParam();
    const bool was = c.field(view.switches);

    frame({c.key});
    // A frame with no keys lets the key go, so that the later frame counts as a new press. The
    // check after it also shows that the release does not flip the switch back.
    frame({});
    EXPECT_EQ(c.field(view.switches), !was) << "the panel shows what the key did";

    // Starts from the current switches and changes one field, so the click asks for nothing else.
    RenderSwitches wanted = view.switches;
    c.field(wanted) = was;
    EXPECT_TRUE(click(wanted));
    EXPECT_EQ(c.field(view.switches), was);
    EXPECT_TRUE(click(wanted)) << "the same state again";
    EXPECT_EQ(c.field(view.switches), was) << "changes nothing";

    frame({c.key});
    frame({});
    EXPECT_EQ(c.field(view.switches), !was) << "the key flips what the click left";
}

INSTANTIATE_TEST_SUITE_P(Switches, SwitchBindingBothWays, ::testing::ValuesIn(switchCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SwitchBinding, NormalMappingWaitsWhileAFlightPlaysAsNDoes)
{
    CameraPose first;
    first.fov = 45.0f;
    CameraPose second = first;
    second.time = 10.0f;
    camera.poses = {first, second};
    controller.togglePlayback();
    ASSERT_TRUE(camera.playing);
    // Asks for two changes at once. The refused one makes the click return false, yet the other is
    // still applied.
    RenderSwitches wanted = view.switches;
    wanted.normalMappingOn = false;
    wanted.pointLightOn = false;
    EXPECT_FALSE(click(wanted));
    EXPECT_TRUE(view.switches.normalMappingOn);
    EXPECT_FALSE(view.switches.pointLightOn) << "the light is not held up by playback, as L is not";
    // Stops the flight, after which the same request goes through in full.
    controller.togglePlayback();
    EXPECT_TRUE(click(wanted));
    EXPECT_FALSE(view.switches.normalMappingOn);
}

} // namespace
