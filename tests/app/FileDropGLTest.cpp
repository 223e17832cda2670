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

#include <memory>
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
    std::unique_ptr<InputController> controller;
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

// The window system reports a drag's way across the window as cursor motion just before the
// drop (and, with the cursor captured, from wherever it last stood). Whatever came before, the
// drop leaves the view as it was before the drag, and the file lands 8 units ahead along it (the
// scene has no ground here), facing the camera.
TEST_F(FileDropGL, ADropNeitherTurnsTheViewNorLandsAstray)
{
    const std::string box = "/usr/share/assimp/models/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb";
    struct DropCase {
        const char* name;
        bool focused;
        std::vector<glm::vec2> dragMotion; // cursor positions the window reports before the drop
        float secondsBefore;               // from the last motion to the drop
    };
    const DropCase cases[] = {
        {"CapturedCursorJumpsToTheDropPoint", true, {{400, 400}, {620, 180}}, 0.0f},
        {"DragAcrossTheWindowOverFrames", true, {{400, 400}, {500, 380}, {560, 300}, {700, 120}}, 0.2f},
        {"DragOverAnUnfocusedWindow", false, {{10, 10}, {300, 500}, {610, 90}}, 0.0f},
    };
    controller.reset(new InputController(&camera, &view, window.port()));
    controller->installCallbacks(gltest::window());
    controller->scene = &scene;
    int dropped = 0;
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        camera.position = glm::vec3(15.0f, 10.0f, -2.0f);
        camera.yaw = 90.0f;
        camera.pitch = -15.0f;
        camera.updateCameraVectors();
        controller->onFocus(c.focused);
        // Earlier mouse-look a while ago, which stays.
        window.clock += 1.0f;
        InputController::cursorPosCallback(gltest::window(), 0.0, 0.0);
        InputController::cursorPosCallback(gltest::window(), 30.0, 0.0);
        const float yawBefore = camera.yaw;
        const float pitchBefore = camera.pitch;
        window.clock += 1.0f;
        for (const glm::vec2& p : c.dragMotion) {
            InputController::cursorPosCallback(gltest::window(), p.x, p.y);
            window.clock += 0.05f;
        }
        window.clock += c.secondsBefore;
        testing::internal::CaptureStdout();
        window.drop(gltest::window(), {box});
        scene.added->finishAll();
        testing::internal::GetCapturedStdout();
        EXPECT_FLOAT_EQ(camera.yaw, yawBefore) << "the drop turned the view";
        EXPECT_FLOAT_EQ(camera.pitch, pitchBefore);
        ASSERT_EQ(scene.objects.size(), static_cast<std::size_t>(++dropped));
        glm::vec3 boxMin;
        glm::vec3 boxMax;
        ASSERT_TRUE(scene.objectBox(scene.objects.size() - 1, boxMin, boxMax));
        const glm::vec2 level = glm::normalize(glm::vec2(camera.front.x, camera.front.z));
        const glm::vec2 expected = glm::vec2(camera.position.x, camera.position.z) + 8.0f * level;
        EXPECT_NEAR(0.5f * (boxMin.x + boxMax.x), expected.x, 1e-3f);
        EXPECT_NEAR(0.5f * (boxMin.z + boxMax.z), expected.y, 1e-3f);
        // Its front (+z) faces the camera.
        const glm::vec3 front(scene.objects.back().modelMatrix * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
        EXPECT_LT(glm::dot(glm::normalize(glm::vec2(front.x, front.z)), level), -0.999f);

        // The view turns again with the motion that follows.
        controller->onFocus(true);
        window.clock += 1.0f;
        InputController::cursorPosCallback(gltest::window(), 700.0, 100.0);
        InputController::cursorPosCallback(gltest::window(), 720.0, 100.0);
        EXPECT_NEAR(camera.yaw, yawBefore + 2.0f, 1e-4f);
    }
}

} // namespace
