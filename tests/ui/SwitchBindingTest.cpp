#include "ui/SwitchBinding.h"

#include "app/InputController.h"
#include "app/InputControllerScript.h"
#include "camera/Camera.h"
#include "common/RenderSwitches.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class SwitchBinding : public ::testing::Test {
protected:
    SwitchBinding()
        : controller(&camera, window.port())
    {
        window.keyEvents = [this](int key, int action) { controller.onKey(key, 0, action, 0); };
        pointLightOn = true;
        normalMappingOn = true;
        wireframeOn = false;
        frame({});
    }

    void frame(std::initializer_list<int> keys)
    {
        window.hold(keys);
        controller.processInput(nullptr, 0.01f);
    }

    Camera camera {1.0471973f, 1.0f, 0.1f, 1000.0f};
    ScriptedWindow window;
    InputController controller;
};

struct SwitchCase {
    const char* name;
    int key;
    std::function<bool&(SwitchState&)> field;
};

const SwitchCase switchCases[] = {
    {"Wireframe", GLFW_KEY_SPACE, [](SwitchState& s) -> bool& { return s.wireframe; }},
    {"PointLight", GLFW_KEY_L, [](SwitchState& s) -> bool& { return s.pointLight; }},
    {"NormalMapping", GLFW_KEY_N, [](SwitchState& s) -> bool& { return s.normalMapping; }},
};

class SwitchBindingBothWays : public SwitchBinding, public ::testing::WithParamInterface<SwitchCase> {};

// A click and the key flip the same state: the panel sees what the key did, the key undoes
// what the click did, and the frame reads the result either way.
TEST_P(SwitchBindingBothWays, AClickAndTheKeyFlipTheSameState)
{
    const SwitchCase& c = GetParam();
    SwitchState initial = readSwitches(controller);
    const bool was = c.field(initial);

    frame({c.key});
    frame({});
    SwitchState afterKey = readSwitches(controller);
    EXPECT_EQ(c.field(afterKey), !was) << "the panel shows what the key did";

    SwitchState wanted = afterKey;
    c.field(wanted) = was;
    EXPECT_TRUE(writeSwitches(controller, wanted));
    SwitchState afterClick = readSwitches(controller);
    EXPECT_EQ(c.field(afterClick), was);

    frame({c.key});
    frame({});
    SwitchState afterKeyAgain = readSwitches(controller);
    EXPECT_EQ(c.field(afterKeyAgain), !was) << "the key flips what the click left";

    const RenderSwitches frameReads = currentRenderSwitches();
    EXPECT_EQ(frameReads.pointLight, afterKeyAgain.pointLight);
    EXPECT_EQ(frameReads.normalMapping, afterKeyAgain.normalMapping);
}

INSTANTIATE_TEST_SUITE_P(Switches, SwitchBindingBothWays, ::testing::ValuesIn(switchCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SwitchBinding, WireframeFromThePanelAppliesThePolygonModeAsSpaceDoes)
{
    SwitchState wanted = readSwitches(controller);
    wanted.wireframe = true;
    writeSwitches(controller, wanted);
    writeSwitches(controller, wanted); // the same state again changes nothing
    wanted.wireframe = false;
    writeSwitches(controller, wanted);
    frame({GLFW_KEY_SPACE});
    EXPECT_EQ(window.wireframeModes, (std::vector<bool> {true, false, true}));
}

TEST_F(SwitchBinding, NormalMappingWaitsWhileAFlightPlaysAsNDoes)
{
    CameraPose first;
    first.fov = 45.0f;
    CameraPose second = first;
    second.time = 10.0f;
    camera.poses = {first, second};
    controller.togglePlayback();
    ASSERT_TRUE(camera.playing);
    SwitchState wanted = readSwitches(controller);
    wanted.normalMapping = false;
    wanted.pointLight = false;
    EXPECT_FALSE(writeSwitches(controller, wanted));
    EXPECT_TRUE(normalMappingOn);
    EXPECT_FALSE(pointLightOn) << "the light is not held up by playback, as L is not";
    controller.togglePlayback();
    EXPECT_TRUE(writeSwitches(controller, wanted));
    EXPECT_FALSE(normalMappingOn);
}

} // namespace
