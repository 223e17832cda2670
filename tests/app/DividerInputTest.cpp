// The divider's drag as the window's mouse events reach the input controller.
#include "app/InputController.h"

#include "app/ViewState.h"
#include "InputControllerScript.h"
#include "camera/Camera.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Holds a controller on a scripted window with the split on. The divider starts at 0.5, so its
// line is at x = 512.
class DividerInput : public ::testing::Test {
protected:
    DividerInput()
        : controller(&camera, &view, window.port())
    {
        view.split.on = true;
        // The panel shown, the pointer away from it: what its routing sets.
        controller.mouseTurnsCamera = false;
        controller.pointerFree = true;
    }

    // A null window is enough because the scripted port ignores the window it is passed.
    void button(int which, int action) { controller.onMouseButton(nullptr, which, action); }

    Camera camera {1.0471973f, 1.0f, 0.1f, 1000.0f};
    ScriptedWindow window; // 1024 wide
    ViewState view;
    // Declared last because it is built from the addresses of the camera and the view and from the
    // window's port, whose functions refer to that window.
    InputController controller;
};

TEST_F(DividerInput, LeftPressOnTheLineDragsItUntilTheRelease)
{
    const float yaw = camera.yaw;
    // A button event brings no position, so the press is judged at the last reported cursor place;
    // 515 is 3 pixels from the line.
    controller.onCursorPos(515.0, 300.0);
    button(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
    controller.onCursorPos(256.0, 320.0);
    EXPECT_FLOAT_EQ(view.split.divider, 0.25f);
    // 2000 / 1024 is beyond the right limit, so the divider stops at 0.95.
    controller.onCursorPos(2000.0, 320.0);
    EXPECT_FLOAT_EQ(view.split.divider, 0.95f);
    button(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE);
    controller.onCursorPos(256.0, 320.0);
    EXPECT_FLOAT_EQ(view.split.divider, 0.95f);
    EXPECT_EQ(camera.yaw, yaw) << "a free cursor turns nothing";
}

TEST_F(DividerInput, ResizeDuringTheDragSharesOutTheNewWidth)
{
    controller.onCursorPos(512.0, 300.0);
    button(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
    // The width is read anew at each motion: the cursor stays at 512, but 512 / 2048 is now 0.25.
    window.rect.width = 2048;
    controller.onCursorPos(512.0, 300.0);
    EXPECT_FLOAT_EQ(view.split.divider, 0.25f);
}

struct NoDragCase {
    const char* name;
    bool pointerFree;
    int button;
    double pressX;
};

void PrintTo(const NoDragCase& c, std::ostream* out) { *out << c.name; }

// Captured for flying or over the panel, another button, or a press away from the line.
const NoDragCase noDragCases[] = {
    {"PointerNotFree", false, GLFW_MOUSE_BUTTON_LEFT, 512.0},
    {"RightButton", true, GLFW_MOUSE_BUTTON_RIGHT, 512.0},
    {"AwayFromTheLine", true, GLFW_MOUSE_BUTTON_LEFT, 530.0},
};

// Adds a parameter to the existing fixture, whose constructor still sets up the split and the
// pointer for each row.
class DividerInputNoDrag : public DividerInput, public ::testing::WithParamInterface<NoDragCase> {};

TEST_P(DividerInputNoDrag, DividerStays)
{
    controller.pointerFree = GetParam().pointerFree;
    controller.onCursorPos(GetParam().pressX, 300.0);
    button(GetParam().button, GLFW_PRESS);
    // Were the divider held, this motion would bring it to about 0.098.
    controller.onCursorPos(100.0, 300.0);
    EXPECT_FLOAT_EQ(view.split.divider, 0.5f);
    EXPECT_FALSE(controller.divider.dragging());
}

INSTANTIATE_TEST_SUITE_P(Presses, DividerInputNoDrag, ::testing::ValuesIn(noDragCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DividerInput, CursorCapturedAgainLetsTheDividerGo)
{
    controller.onCursorPos(512.0, 300.0);
    button(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
    controller.onCursorPos(400.0, 300.0);
    // F2 hides the panel with the button still down.
    controller.pointerFree = false;
    controller.mouseTurnsCamera = true;
    // This motion finds the cursor captured, so the divider is let go at its last place, 400 /
    // 1024, instead of moving to 100 / 1024.
    controller.onCursorPos(100.0, 300.0);
    EXPECT_FLOAT_EQ(view.split.divider, 400.0f / 1024.0f);
    EXPECT_FALSE(controller.divider.dragging());
}

} // namespace
