#include "app/InputController.h"
#include "app/KeyPressWait.h"
#include "app/Settings.h"
#include "camera/Camera.h"
#include "common/Console.h"
#include "scene/Scene.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <memory>

namespace {

// Window size and frame timing of the run.
int windowWidth = 800;
int windowHeight = 800;
float deltaTime = 0.0f;
float lastFrame = 0.0f;

// 3.141592 / 3: a hair under 60 degrees, narrowed to float when the camera is built.
constexpr double cameraFieldOfView = 1.0471973333333333;
constexpr float cameraNearPlane = 0.1f;
constexpr float cameraFarPlane = 1000.0f;

const char* const cameraPathFile = "recordedCameraPath.txt";

} // namespace

int main()
{
    const Settings settings = readSettings("assets/settings.ini");
    windowWidth = settings.width;
    windowHeight = settings.height;

    if (!glfwInit()) {
        glfwTerminate();
        outLine("ERROR: ", "Failed to init GLFW");
        waitForKeyPress();
        return 1;
    }

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 5);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_REFRESH_RATE, settings.refreshRate);

    GLFWwindow* window = glfwCreateWindow(windowWidth, windowHeight, settings.title.c_str(), nullptr, nullptr);
    if (window == nullptr) {
        outLine("Failed to create GLFW window");
        glfwTerminate();
        return -1;
    }
    glfwMakeContextCurrent(window);
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
    // Keys are polled once a frame; a tap shorter than a slow frame still reads as pressed once.
    glfwSetInputMode(window, GLFW_STICKY_KEYS, GLFW_TRUE);

    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        glfwTerminate();
        outLine("ERROR: ", "Failed to init GLEW");
        waitForKeyPress();
        return 1;
    }

    // Declared in reverse order of destruction: the camera outlives the controller, which
    // outlives the scene.
    auto camera = std::make_unique<Camera>(static_cast<float>(cameraFieldOfView),
        static_cast<float>(windowWidth) / static_cast<float>(windowHeight), cameraNearPlane, cameraFarPlane);
    auto input = std::make_unique<InputController>(camera.get());
    glfwSetWindowUserPointer(window, input.get());
    glfwSetCursorPosCallback(window, InputController::cursorPosCallback);
    glfwSetScrollCallback(window, InputController::scrollCallback);
    glfwSetFramebufferSizeCallback(window, InputController::framebufferSizeCallback);

    auto scene = std::make_unique<Scene>(camera.get());
    scene->setup();

    if (camera->loadPath(cameraPathFile))
        camera->startPlayback(static_cast<float>(glfwGetTime()));

    input->scene = scene.get();

    while (!glfwWindowShouldClose(window)) {
        input->processInput(window, deltaTime);
        glfwGetWindowSize(window, &windowWidth, &windowHeight);
        const float currentFrame = static_cast<float>(glfwGetTime());
        deltaTime = currentFrame - lastFrame;
        lastFrame = currentFrame;
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene->renderFrame(windowWidth, windowHeight, deltaTime);
        glfwSwapBuffers(window);
        glfwPollEvents();
    }

    // The scene deletes its programs while the context is still current.
    input->scene = nullptr;
    scene.reset();
    glfwTerminate();
    input.reset();
    camera.reset();
    return 0;
}
