// Files dropped on the window reach the town's queue through the window port: the drop callback
// the controller installs finds it through the window's user pointer, as in the viewer.
#include "app/InputController.h"

#include "app/ViewState.h"
#include "InputControllerScript.h"
#include "camera/Camera.h"
#include "scene/AddedModels.h"
#include "scene/Scene.h"
#include "support/GLTestEnvironment.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FileDropGL : public gltest::GLTest {
protected:
    void TearDown() override
    {
        scene.added->finishAll();
        glfwSetWindowUserPointer(gltest::window(), nullptr);
        // The controller installed the real callbacks on the test's window; take them off.
        glfwSetCursorPosCallback(gltest::window(), nullptr);
        glfwSetScrollCallback(gltest::window(), nullptr);
        glfwSetKeyCallback(gltest::window(), nullptr);
        glfwSetFramebufferSizeCallback(gltest::window(), nullptr);
        glfwSetWindowFocusCallback(gltest::window(), nullptr);
        glfwSetWindowIconifyCallback(gltest::window(), nullptr);
        glfwSetCharCallback(gltest::window(), nullptr);
        glfwSetMouseButtonCallback(gltest::window(), nullptr);
        glfwSetCursorEnterCallback(gltest::window(), nullptr);
        gltest::GLTest::TearDown();
    }

    ScriptedWindow window;
    Camera camera {1.0471973f, 1.0f, 0.1f, 1000.0f};
    ViewState view;
    Scene scene {&camera};
};

TEST_F(FileDropGL, DroppedPathsAreQueuedInTheOrderDropped)
{
    InputController controller(&camera, &view, window.port());
    controller.installCallbacks(gltest::window());
    ASSERT_NE(window.dropCallback, nullptr) << "the drop callback did not go through the port";

    // Before the scene is set there is no town to drop into.
    window.drop(gltest::window(), {"/no/such/early.obj"});
    EXPECT_TRUE(scene.added->idle());

    controller.scene = &scene;
    testing::internal::CaptureStderr();
    window.drop(gltest::window(), {"/no/such/first.obj", "/no/such folder/second model.gltf"});
    EXPECT_EQ(scene.added->loadingNames(), (std::vector<std::string> {"first.obj", "second model.gltf"}));
    scene.added->finishAll();
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_EQ(scene.added->failures().size(), 2u);
    EXPECT_EQ(scene.added->failures()[0].rfind("Cannot open /no/such/first.obj: ", 0), 0u);
    EXPECT_EQ(scene.added->failures()[1].rfind("Cannot open /no/such folder/second model.gltf: ", 0), 0u);
    EXPECT_EQ(errors, scene.added->failures()[0] + "\n" + scene.added->failures()[1] + "\n");
    EXPECT_TRUE(scene.objects.empty()) << "a refused file leaves the town as it was";
}

} // namespace
