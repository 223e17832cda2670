#include "app/InputController.h"

#include "InputControllerScript.h"
#include "camera/Camera.h"
#include "common/Transforms.h"
#include "gpu/HiddenGLWindow.h"
#include "support/GLTestEnvironment.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

class InputControllerGL : public gltest::GLTest {
protected:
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
        port.keyPressed = [this](GLFWwindow*, int key) { return held.count(key) > 0; };
        return port;
    }

    std::set<int> held;
    Camera camera {1.0471973f, 1.0f, 0.1f, 1000.0f};
};

TEST_F(InputControllerGL, ConstructorSetsTheInitialState)
{
    glClearColor(0.2f, 0.3f, 0.4f, 0.5f);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    const InputController controller(&camera);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0], 1.0f);
    EXPECT_EQ(clear[1], 1.0f);
    EXPECT_EQ(clear[2], 1.0f);
    EXPECT_EQ(clear[3], 1.0f);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(InputControllerGL, SpaceSwitchesPolygonModeAndCulling)
{
    InputController controller(&camera, scriptedKeys());
    GLint mode[2] = {};
    held = {GLFW_KEY_SPACE};
    controller.processInput(gltest::window(), 0.0f);
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

    controller.processInput(gltest::window(), 0.0f); // still held
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);

    held.clear();
    controller.processInput(gltest::window(), 0.0f);
    held = {GLFW_KEY_SPACE};
    controller.processInput(gltest::window(), 0.0f);
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(InputControllerGL, FramebufferCallbackSetsViewportAndAspect)
{
    InputController controller(&camera, scriptedKeys());
    glfwSetWindowUserPointer(gltest::window(), &controller);
    InputController::framebufferSizeCallback(gltest::window(), 200, 100);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 200);
    EXPECT_EQ(viewport[3], 100);
    EXPECT_FLOAT_EQ(camera.aspect, 2.0f);

    // Minimised: the viewport follows, the camera keeps a usable aspect.
    InputController::framebufferSizeCallback(gltest::window(), 200, 0);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[3], 0);
    EXPECT_FLOAT_EQ(camera.aspect, 2.0f);
}

TEST_F(InputControllerGL, FramebufferCallbackWithoutAControllerStillSetsTheViewport)
{
    glfwSetWindowUserPointer(gltest::window(), nullptr);
    InputController::framebufferSizeCallback(gltest::window(), 64, 32);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 32);
    EXPECT_FLOAT_EQ(camera.aspect, 1.0f);

    InputController cameraless(nullptr, scriptedKeys());
    glfwSetWindowUserPointer(gltest::window(), &cameraless);
    InputController::framebufferSizeCallback(gltest::window(), 48, 16);
    InputController::cursorPosCallback(gltest::window(), 5.0, 5.0);
    InputController::scrollCallback(gltest::window(), 0.0, 1.0);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 48);
    EXPECT_TRUE(cameraless.firstMouse);
}

TEST_F(InputControllerGL, CursorAndScrollCallbacksReachTheCameraThroughTheUserPointer)
{
    InputController controller(&camera, scriptedKeys());
    glfwSetWindowUserPointer(gltest::window(), &controller);
    const float yaw = camera.yaw;
    const float fov = camera.fov;
    InputController::cursorPosCallback(gltest::window(), 100.0, 100.0);
    EXPECT_EQ(camera.yaw, yaw);
    InputController::cursorPosCallback(gltest::window(), 130.0, 100.0);
    EXPECT_NEAR(camera.yaw, yaw + 3.0f, 1e-4f);
    InputController::scrollCallback(gltest::window(), 0.0, -4.0);
    EXPECT_NEAR(transforms::toDegrees(camera.fov), transforms::toDegrees(fov) + 4.0f, 1e-4f);

    glfwSetWindowUserPointer(gltest::window(), nullptr);
    InputController::cursorPosCallback(gltest::window(), 500.0, 100.0);
    InputController::scrollCallback(gltest::window(), 0.0, 10.0);
    EXPECT_NEAR(camera.yaw, yaw + 3.0f, 1e-4f);
}

TEST_F(InputControllerGL, CallbacksInstallWithTheWindowSystem)
{
    InputController controller(&camera, scriptedKeys());
    GLFWwindow* window = gltest::window();
    glfwSetWindowUserPointer(window, &controller);
    GLFWframebuffersizefun oldSize = glfwSetFramebufferSizeCallback(window, InputController::framebufferSizeCallback);
    GLFWcursorposfun oldCursor = glfwSetCursorPosCallback(window, InputController::cursorPosCallback);
    GLFWscrollfun oldScroll = glfwSetScrollCallback(window, InputController::scrollCallback);
    EXPECT_EQ(glfwSetFramebufferSizeCallback(window, oldSize), &InputController::framebufferSizeCallback);
    EXPECT_EQ(glfwSetCursorPosCallback(window, oldCursor), &InputController::cursorPosCallback);
    EXPECT_EQ(glfwSetScrollCallback(window, oldScroll), &InputController::scrollCallback);
}

// Callbacks that were installed before the controller's, counting what reaches them.
struct EarlierCallbacks {
    static inline int keys = 0;
    static inline int lastKey = 0;
    static inline int focus = 0;
    static inline int iconify = 0;
    static void key(GLFWwindow*, int k, int, int, int)
    {
        ++keys;
        lastKey = k;
    }
    static void focused(GLFWwindow*, int) { ++focus; }
    static void iconified(GLFWwindow*, int) { ++iconify; }
};

TEST_F(InputControllerGL, KeyFocusAndIconifyCallbacksReachTheControllerAndThoseInstalledBefore)
{
    GLFWwindow* window = gltest::window();
    EarlierCallbacks::keys = EarlierCallbacks::focus = EarlierCallbacks::iconify = 0;
    glfwSetKeyCallback(window, EarlierCallbacks::key);
    glfwSetWindowFocusCallback(window, EarlierCallbacks::focused);
    glfwSetWindowIconifyCallback(window, EarlierCallbacks::iconified);

    InputController controller(&camera, scriptedKeys());
    glfwSetWindowUserPointer(window, &controller);
    controller.installChainedCallbacks(window);
    controller.installChainedCallbacks(window); // a second install must not chain to itself

    InputController::keyCallback(window, GLFW_KEY_N, 0, GLFW_PRESS, 0);
    InputController::keyCallback(window, GLFW_KEY_N, 0, GLFW_REPEAT, 0);
    InputController::keyCallback(window, GLFW_KEY_N, 0, GLFW_RELEASE, 0);
    EXPECT_EQ(controller.keyPresses.count(GLFW_KEY_N), 1u);
    EXPECT_EQ(EarlierCallbacks::keys, 3);
    EXPECT_EQ(EarlierCallbacks::lastKey, GLFW_KEY_N);

    const float yaw = camera.yaw;
    InputController::cursorPosCallback(window, 100.0, 100.0);
    InputController::cursorPosCallback(window, 110.0, 100.0);
    EXPECT_NEAR(camera.yaw, yaw + 1.0f, 1e-4f);
    // Each change of the window makes the next cursor event only a reference.
    const std::function<void()> changes[] = {
        [&] { InputController::windowFocusCallback(window, GLFW_TRUE); },
        [&] { InputController::windowIconifyCallback(window, GLFW_FALSE); },
        [&] { InputController::framebufferSizeCallback(window, 256, 256); },
    };
    float x = 110.0f;
    for (const auto& change : changes) {
        change();
        x += 500.0f;
        InputController::cursorPosCallback(window, x, 100.0);
        EXPECT_NEAR(camera.yaw, yaw + 1.0f, 1e-4f);
    }
    EXPECT_EQ(EarlierCallbacks::focus, 1);
    EXPECT_EQ(EarlierCallbacks::iconify, 1);

    // The tap recorded above is what a frame reads as N.
    const bool normalMapping = isNormalMappingOn();
    controller.processInput(window, 0.0f);
    EXPECT_EQ(isNormalMappingOn(), !normalMapping);
    normalMappingOn = normalMapping;

    EXPECT_EQ(glfwSetKeyCallback(window, nullptr), &InputController::keyCallback);
    EXPECT_EQ(glfwSetWindowFocusCallback(window, nullptr), &InputController::windowFocusCallback);
    EXPECT_EQ(glfwSetWindowIconifyCallback(window, nullptr), &InputController::windowIconifyCallback);
}

} // namespace

namespace {

// A second, visible window of its own, so the shared test context's window keeps its size.
class InputControllerFullScreenGL : public gltest::GLTest {
protected:
    void SetUp() override
    {
        gltest::GLTest::SetUp();
        glfwDefaultWindowHints();
        hintCoreContext();
        window = glfwCreateWindow(320, 240, "full screen", nullptr, gltest::window());
        ASSERT_NE(window, nullptr);
        glfwSetWindowPos(window, 37, 59);
        settle();
    }

    void TearDown() override
    {
        if (window)
            glfwDestroyWindow(window);
        glfwMakeContextCurrent(gltest::window());
        gltest::GLTest::TearDown();
    }

    // X requests are asynchronous: let the server answer before the window is read back.
    void settle()
    {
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
    const WindowRect before = rect();
    ASSERT_EQ(before.width, 320);
    ASSERT_EQ(before.height, 240);

    WindowPort port = glfwWindowPort();
    port.keyPressed = [this](GLFWwindow*, int key) { return held.count(key) > 0; };
    InputController controller(&camera, port);
    held = {GLFW_KEY_F11};
    controller.processInput(window, 0.0f);
    settle();
    EXPECT_TRUE(controller.fullscreen);
    EXPECT_EQ(glfwGetWindowMonitor(window), monitor);
    EXPECT_EQ(rect().width, mode->width);
    EXPECT_EQ(rect().height, mode->height);
    EXPECT_EQ(controller.savedX, before.x);
    EXPECT_EQ(controller.savedY, before.y);

    held.clear();
    controller.processInput(window, 0.0f);
    held = {GLFW_KEY_F11};
    controller.processInput(window, 0.0f);
    settle();
    EXPECT_FALSE(controller.fullscreen);
    EXPECT_EQ(glfwGetWindowMonitor(window), nullptr);
    const WindowRect after = rect();
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
}

} // namespace
