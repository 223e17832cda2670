#include "app/FrameLoop.h"
#include "app/InputController.h"
#include "app/KeyPressWait.h"
#include "app/Settings.h"
#include "app/ViewerCamera.h"
#include "app/ViewerTools.h"
#include "camera/Camera.h"
#include "common/Console.h"
#include "gpu/HiddenGLWindow.h"
#include "scene/Scene.h"
#include "scene/SceneLayout.h"
#include "ui/PanelHost.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <memory>

int main()
{
    const Settings settings = readSettings("assets/settings.ini");
    // Window size and frame timing of the run.
    FrameLoop loop;
    loop.windowWidth = settings.width;
    loop.windowHeight = settings.height;

    if (!glfwInit()) {
        glfwTerminate();
        outLine("ERROR: ", "Failed to init GLFW");
        waitForKeyPress();
        return 1;
    }

    hintCoreContext();
    glfwWindowHint(GLFW_REFRESH_RATE, settings.refreshRate);

    GLFWwindow* window = glfwCreateWindow(loop.windowWidth, loop.windowHeight, settings.title.c_str(), nullptr, nullptr);
    if (window == nullptr) {
        outLine("Failed to create GLFW window");
        glfwTerminate();
        return -1;
    }
    glfwMakeContextCurrent(window);
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);

    if (!loadGLFunctions()) {
        glfwTerminate();
        outLine("ERROR: ", "Failed to init GLEW");
        waitForKeyPress();
        return 1;
    }

    // Declared in reverse order of destruction: the camera outlives the controller, which
    // outlives the scene.
    auto camera = std::make_unique<Camera>(static_cast<float>(viewerCamera::fieldOfView),
        viewerCamera::aspectOf(loop.windowWidth, loop.windowHeight), viewerCamera::nearPlane, viewerCamera::farPlane);
    auto input = std::make_unique<InputController>(camera.get());
    glfwSetWindowUserPointer(window, input.get());
    glfwSetCursorPosCallback(window, InputController::cursorPosCallback);
    glfwSetScrollCallback(window, InputController::scrollCallback);
    glfwSetFramebufferSizeCallback(window, InputController::framebufferSizeCallback);
    // Key presses come from the key callback, so a tap between two slow frames is seen, while
    // key states stay the real ones (no sticky keys: a released key reads released).
    input->installChainedCallbacks(window);

    auto scene = std::make_unique<Scene>(camera.get());
    scene->setup();

    if (camera->loadPath(InputController::recordedPathFile))
        camera->startPlayback(static_cast<float>(glfwGetTime()));
    // Objects placed and saved (F5) in an earlier run stand where they were left.
    layout::restore(scene->objects, layout::fileName);

    input->scene = scene.get();
    auto tools = std::make_unique<ViewerTools>(glfwWindowPort(), &input->keyPresses);
    // F2's panel; its library's callbacks chain to the controller's, installed above.
    auto panel = std::make_unique<PanelHost>(window, PanelContext {scene.get(), camera.get(), input.get(), tools.get()});

    // Keys pressed while loading are queued with the window system: take them in now and drop
    // them, so that none acts in the first frames, whose frame time is the whole load.
    glfwPollEvents();
    input->forgetKeyPresses();
    tools->forgetKeyPresses();
    panel->forgetKeyPresses();

    FrameSteps steps;
    steps.input = [&](float deltaTime) {
        input->processInput(window, deltaTime);
        tools->pollKeys(window);
        panel->pollKeys();
        if (tools->takeLayoutSaveRequest())
            tools->lastLayoutSaved = layout::save(scene->objects, layout::fileName);
    };
    steps.render = [&](int width, int height, float deltaTime) {
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        tools->setProfilerWanted(panel->wantsPassTimes());
        scene->renderFrame(width, height, panel->animationTime(deltaTime), tools->profiler());
        // Drawn before the screenshot is taken, so that F12 saves what the window shows.
        panel->render(deltaTime);
        tools->afterRender(width, height);
    };
    steps.ended = [&](float deltaTime) { tools->frameEnded(deltaTime); };
    while (!glfwWindowShouldClose(window))
        loop.runOnce(window, steps);

    // The scene deletes its programs while the context is still current.
    input->scene = nullptr;
    panel.reset();
    tools.reset();
    scene.reset();
    glfwTerminate();
    input.reset();
    camera.reset();
    return 0;
}
