/*
 * Runs the input controller against real GLFW windows: its static callbacks must find the
 * controller through the window's user pointer, tolerate a missing controller or camera, and leave
 * GL state alone. Most tests call the callbacks directly instead of waiting for real events, and
 * read keys from a scripted set while the rest of the port is the real one. The last fixture opens
 * its own visible window to check that F11 enters full screen and comes back to the same
 * rectangle. A controller lives only as long as its test body, so the user pointer has to be
 * cleared afterwards.
 */
#include "app/InputController.h"

#include "app/ViewState.h"
#include "InputControllerScript.h"
#include "camera/Camera.h"
#include "common/Transforms.h"
#include "gpu/HiddenGLWindow.h"
#include "support/GLTestEnvironment.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class InputControllerGL : public gltest::GLTest {
protected:
    // The window is shared by the tests and outlives each controller, which is a local of the test
    // body, so a user pointer left behind would dangle. The GL state goes back to fixed values for
    // the same reason: the next test draws in the same context.
    void TearDown() override
    {
        glfwSetWindowUserPointer(gltest::window(), nullptr);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glDisable(GL_CULL_FACE);
        glViewport(0, 0, 256, 256);
        gltest::GLTest::TearDown();
    }

    // The real window port, with the keys read from a script.
    WindowPort scriptedKeys()
    {
        WindowPort port = glfwWindowPort();
        // The lambda holds the fixture and looks the key up at call time, so a test changes the
        // keyboard just by assigning to held, even after the controller was built.
        port.keyPressed = [this](GLFWwindow*, int key) { return held.count(key) > 0; };
        return port;
    }

    std::set<int> held;
    Camera camera {1.0471973f, 1.0f, 0.1f, 1000.0f};
    ViewState view;
};

// The passes set every GL state they draw with; input only changes the view state they read.
TEST_F(InputControllerGL, KeysAndResizesLeaveTheGLStateToThePasses)
{
    // Unusual clear values and enabled culling make a stray reset to the GL defaults visible in
    // the checks below.
    glClearColor(0.2f, 0.3f, 0.4f, 0.5f);
    glEnable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewport(0, 0, 256, 256);
    InputController controller(&camera, &view, scriptedKeys());
    glfwSetWindowUserPointer(gltest::window(), &controller);
    held = {GLFW_KEY_SPACE};
    controller.processInput(gltest::window(), 0.0f);
    // Space turned wireframe on in the view state only; the polygon mode read back below must
    // still be fill.
    EXPECT_TRUE(view.switches.wireframe);
    // 200 / 100 gives the aspect of 2, while the viewport must stay at the 256x256 set above.
    InputController::framebufferSizeCallback(gltest::window(), 200, 100);
    EXPECT_FLOAT_EQ(camera.aspect, 2.0f);

    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0], 0.2f);
    EXPECT_EQ(clear[3], 0.5f);
    // Two elements, because this query can write a front and a back mode.
    GLint mode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 256);
    EXPECT_EQ(viewport[3], 256);

    // Minimised: the camera keeps a usable aspect.
    InputController::framebufferSizeCallback(gltest::window(), 200, 0);
    EXPECT_FLOAT_EQ(camera.aspect, 2.0f);
}

TEST_F(InputControllerGL, CallbacksWithoutAControllerOrACameraDoNothing)
{
    glfwSetWindowUserPointer(gltest::window(), nullptr);
    // If this call reached the camera the aspect would become 64 / 32 = 2; it must stay at the 1.0
    // the fixture gave it.
    InputController::framebufferSizeCallback(gltest::window(), 64, 32);
    InputController::keyCallback(gltest::window(), GLFW_KEY_N, 0, GLFW_PRESS, 0);
    EXPECT_FLOAT_EQ(camera.aspect, 1.0f);

    InputController cameraless(nullptr, &view, scriptedKeys());
    glfwSetWindowUserPointer(gltest::window(), &cameraless);
    InputController::framebufferSizeCallback(gltest::window(), 48, 16);
    InputController::cursorPosCallback(gltest::window(), 5.0, 5.0);
    InputController::scrollCallback(gltest::window(), 0.0, 1.0);
    // Still true, so the cursor callback gave up before taking 5, 5 as its starting point.
    EXPECT_TRUE(cameraless.firstMouse);
}

TEST_F(InputControllerGL, CursorAndScrollCallbacksReachTheCameraThroughTheUserPointer)
{
    InputController controller(&camera, &view, scriptedKeys());
    glfwSetWindowUserPointer(gltest::window(), &controller);
    const float yaw = camera.yaw;
    const float fov = camera.fov;
    // The first cursor position only sets the reference point. Turning by it would make the view
    // jump by the distance from some arbitrary origin.
    InputController::cursorPosCallback(gltest::window(), 100.0, 100.0);
    EXPECT_EQ(camera.yaw, yaw);
    InputController::cursorPosCallback(gltest::window(), 130.0, 100.0);
    // 30 pixels to the right turn the camera by 3 degrees, which is 0.1 degree per pixel.
    EXPECT_NEAR(camera.yaw, yaw + 3.0f, 1e-4f);
    InputController::scrollCallback(gltest::window(), 0.0, -4.0);
    // Scrolling down by 4 widens the field of view by 4 degrees, from about 60 to 64.
    EXPECT_NEAR(transforms::toDegrees(camera.fov), transforms::toDegrees(fov) + 4.0f, 1e-4f);

    glfwSetWindowUserPointer(gltest::window(), nullptr);
    // At 0.1 degree per pixel this move would add another 37 degrees if the old controller were
    // still reached.
    InputController::cursorPosCallback(gltest::window(), 500.0, 100.0);
    InputController::scrollCallback(gltest::window(), 0.0, 10.0);
    EXPECT_NEAR(camera.yaw, yaw + 3.0f, 1e-4f);
}

TEST_F(InputControllerGL, InstallsEveryCallbackAndItselfAsTheUserPointer)
{
    InputController controller(&camera, &view, scriptedKeys());
    GLFWwindow* window = gltest::window();
    controller.installCallbacks(window);
    EXPECT_EQ(glfwGetWindowUserPointer(window), &controller);
    // GLFW's setters return the callback they replace, so passing null both reads what was
    // installed and takes it off the shared window again.
    EXPECT_EQ(glfwSetFramebufferSizeCallback(window, nullptr), &InputController::framebufferSizeCallback);
    EXPECT_EQ(glfwSetCursorPosCallback(window, nullptr), &InputController::cursorPosCallback);
    EXPECT_EQ(glfwSetScrollCallback(window, nullptr), &InputController::scrollCallback);
    EXPECT_EQ(glfwSetKeyCallback(window, nullptr), &InputController::keyCallback);
    EXPECT_EQ(glfwSetWindowFocusCallback(window, nullptr), &InputController::windowFocusCallback);
    EXPECT_EQ(glfwSetWindowIconifyCallback(window, nullptr), &InputController::windowIconifyCallback);
    EXPECT_EQ(glfwSetCharCallback(window, nullptr), &InputController::charCallback);
    EXPECT_EQ(glfwSetMouseButtonCallback(window, nullptr), &InputController::mouseButtonCallback);
    EXPECT_EQ(glfwSetCursorEnterCallback(window, nullptr), &InputController::cursorEnterCallback);
}

// Each event is offered to the listener (the panel's library) before the controller takes it,
// one by one, as the events arrive.
TEST_F(InputControllerGL, EventsReachTheListenerFirstThenTheController)
{
    GLFWwindow* window = gltest::window();
    InputController controller(&camera, &view, scriptedKeys());
    glfwSetWindowUserPointer(window, &controller);
    std::vector<std::string> heard;
    // Writes down how many presses of the key the controller has recorded at the moment of the
    // offer. The press must see 0 and the release 1, which proves that the listener runs first and
    // that the controller handled the press before the next event.
    controller.offerEvent.key = [&](GLFWwindow*, int key, int, int action, int) {
        heard.push_back("key " + std::to_string(key) + " " + std::to_string(action) + " seen by the controller "
            + std::to_string(controller.keyPresses.count(key)));
    };
    controller.offerEvent.character = [&](GLFWwindow*, unsigned int c) { heard.push_back("char " + std::to_string(c)); };
    controller.offerEvent.mouseButton = [&](GLFWwindow*, int button, int, int) {
        heard.push_back("button " + std::to_string(button));
    };
    controller.offerEvent.scroll = [&](GLFWwindow*, double, double y) { heard.push_back("scroll " + std::to_string(int(y))); };
    controller.offerEvent.focus = [&](GLFWwindow*, int focused) { heard.push_back("focus " + std::to_string(focused)); };
    controller.offerEvent.cursorEnter = [&](GLFWwindow*, int entered) { heard.push_back("enter " + std::to_string(entered)); };

    InputController::keyCallback(window, GLFW_KEY_N, 0, GLFW_PRESS, 0);
    InputController::keyCallback(window, GLFW_KEY_N, 0, GLFW_RELEASE, 0);
    InputController::charCallback(window, 'n');
    InputController::mouseButtonCallback(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    // Taken before the scroll, so the check below shows that the listener hearing an event does
    // not keep it from the camera.
    const float fov = camera.fov;
    InputController::scrollCallback(window, 0.0, 2.0);
    InputController::windowFocusCallback(window, GLFW_TRUE);
    InputController::cursorEnterCallback(window, GLFW_TRUE);
    const std::vector<std::string> expected = {
        "key 78 1 seen by the controller 0",
        "key 78 0 seen by the controller 1",
        "char 110",
        "button 0",
        "scroll 2",
        "focus 1",
        "enter 1",
    };
    EXPECT_EQ(heard, expected);
    EXPECT_LT(camera.fov, fov) << "the controller still zooms after the offer";

    // The tap recorded above is what the next frame reads as N.
    controller.processInput(window, 0.0f);
    EXPECT_FALSE(view.switches.normalMappingOn);
}

} // namespace

namespace {

// A second, visible window of its own, so the shared test context's window keeps its size.
class InputControllerFullScreenGL : public gltest::GLTest {
protected:
    void SetUp() override
    {
        gltest::GLTest::SetUp();
        // GLFW keeps window hints from one creation to the next, so they are reset first;
        // otherwise hints set for an earlier window would carry over to this one.
        glfwDefaultWindowHints();
        hintCoreContext();
        window = glfwCreateWindow(320, 240, "full screen", nullptr, gltest::window());
        ASSERT_NE(window, nullptr);
        glfwSetWindowPos(window, 37, 59);
        settle();
    }

    void TearDown() override
    {
        // A failed assertion in SetUp still leads here, with no window to destroy.
        if (window)
            glfwDestroyWindow(window);
        // The base class must find the shared window's context current, whichever context the test
        // left current.
        glfwMakeContextCurrent(gltest::window());
        gltest::GLTest::TearDown();
    }

    // X requests are asynchronous: let the server answer before the window is read back.
    void settle()
    {
        // At most about 0.2 s in all, since each wait returns early when an event arrives.
        for (int i = 0; i < 20; ++i) {
            glfwWaitEventsTimeout(0.01);
        }
    }

    WindowRect rect() const
    {
        WindowRect r;
        glfwGetWindowPos(window, &r.x, &r.y);
        glfwGetWindowSize(window, &r.width, &r.height);
        return r;
    }

    std::set<int> held;
    Camera camera {1.0471973f, 1.0f, 0.1f, 1000.0f};
    GLFWwindow* window = nullptr;
};

TEST_F(InputControllerFullScreenGL, LeavingFullScreenRestoresTheExactSizeAndPosition)
{
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (!monitor)
        GTEST_SKIP() << "the X server reports no monitor";
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    ASSERT_NE(mode, nullptr);
    // The position is read back rather than assumed to be 37, 59, because a window manager may
    // place the window elsewhere. Only the size is required to match the request.
    const WindowRect before = rect();
    ASSERT_EQ(before.width, 320);
    ASSERT_EQ(before.height, 240);

    WindowPort port = glfwWindowPort();
    port.keyPressed = [this](GLFWwindow*, int key) { return held.count(key) > 0; };
    ViewState view;
    InputController controller(&camera, &view, port);
    held = {GLFW_KEY_F11};
    controller.processInput(window, 0.0f);
    settle();
    EXPECT_TRUE(controller.fullscreen);
    EXPECT_EQ(glfwGetWindowMonitor(window), monitor);
    EXPECT_EQ(rect().width, mode->width);
    EXPECT_EQ(rect().height, mode->height);
    EXPECT_EQ(controller.savedX, before.x);
    EXPECT_EQ(controller.savedY, before.y);

    // A frame with F11 up separates the two presses, so the second one counts as a new press and
    // not as the key still held.
    held.clear();
    controller.processInput(window, 0.0f);
    held = {GLFW_KEY_F11};
    controller.processInput(window, 0.0f);
    settle();
    EXPECT_FALSE(controller.fullscreen);
    // GLFW reports no monitor for a window that is in windowed mode.
    EXPECT_EQ(glfwGetWindowMonitor(window), nullptr);
    const WindowRect after = rect();
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
}

} // namespace
