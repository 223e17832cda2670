#include "app/InputController.h"

#include "camera/Camera.h"
#include "camera/CameraPath.h"
#include "common/Console.h"
#include "common/Transforms.h"
#include "scene/Scene.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// L, N and F1 keep their latches for the whole process rather than per controller.
bool pointLightLatch = false;
bool normalMappingLatch = false;
bool playbackLatch = false;

} // namespace

InputController::InputController(Camera* camera, WindowPort port)
    : camera(camera)
    , port(std::move(port))
{
    this->port.applyInitialState();
}

bool InputController::pressedOnce(GLFWwindow* window, int key, bool& latch)
{
    return keysAct && keys.pressedOnce(window, key, latch);
}

bool InputController::held(GLFWwindow* window, int key) const
{
    return keysAct && keys.down(window, key);
}

void InputController::processInput(GLFWwindow* window, float deltaTime)
{
    readKeys(window, deltaTime);
    // A press of a key that was not looked at this frame (no scene yet, N and F11 during
    // playback) goes with the state that ignored it instead of acting later.
    keys.forgetPresses();
}

void InputController::forgetKeyPresses()
{
    keys.forgetPresses();
}

void InputController::readKeys(GLFWwindow* window, float deltaTime)
{
    // Closing is the same whether Escape is held or was tapped between two frames.
    if (keysAct && keys.downOrTapped(window, GLFW_KEY_ESCAPE))
        port.requestClose(window);
    if (!camera)
        return;

    const float keyStep = std::min(deltaTime, maxKeyStep);
    if (scene)
        editingKeys(window, keyStep);

    if (held(window, GLFW_KEY_W))
        camera->processKeyboard(CameraMovement::FORWARD, keyStep);
    if (held(window, GLFW_KEY_S))
        camera->processKeyboard(CameraMovement::BACKWARD, keyStep);
    if (held(window, GLFW_KEY_A))
        camera->processKeyboard(CameraMovement::LEFT, keyStep);
    if (held(window, GLFW_KEY_D))
        camera->processKeyboard(CameraMovement::RIGHT, keyStep);

    if (pressedOnce(window, GLFW_KEY_SPACE, wireframeLatch))
        toggleWireframe();
    if (pressedOnce(window, GLFW_KEY_L, pointLightLatch))
        pointLightOn = !pointLightOn;
    if (pressedOnce(window, GLFW_KEY_R, recordLatch))
        toggleRecording();

    if (recording)
        recordSamples(deltaTime);

    if (pressedOnce(window, GLFW_KEY_F1, playbackLatch))
        togglePlayback();

    if (camera->playing) {
        // N and F11 wait, latches untouched, until playback has ended.
        if (!camera->updatePlayback(port.now()))
            camera->stopPlayback();
        return;
    }
    if (pressedOnce(window, GLFW_KEY_N, normalMappingLatch))
        normalMappingOn = !normalMappingOn;
    if (pressedOnce(window, GLFW_KEY_F11, fullscreenLatch))
        toggleFullScreen(window);
}

void InputController::editingKeys(GLFWwindow* window, float keyStep)
{
    if (pressedOnce(window, GLFW_KEY_TAB, tabLatch)) {
        transformMode = transformMode != 1 ? 1 : 0;
        outLine("Transform mode: ", transformMode == 1 ? "ROTATE" : "TRANSLATE");
    }

    const float amount = keyStep * editStep;
    struct EditKey {
        int key;
        glm::vec3 axis;
        float sign;
    };
    static const EditKey editKeys[] = {
        {GLFW_KEY_RIGHT, {1.0f, 0.0f, 0.0f}, 1.0f},
        {GLFW_KEY_LEFT, {1.0f, 0.0f, 0.0f}, -1.0f},
        {GLFW_KEY_UP, {0.0f, 0.0f, 1.0f}, 1.0f},
        {GLFW_KEY_DOWN, {0.0f, 0.0f, 1.0f}, -1.0f},
        {GLFW_KEY_K, {0.0f, 1.0f, 0.0f}, 1.0f},
        {GLFW_KEY_M, {0.0f, 1.0f, 0.0f}, -1.0f},
    };
    for (const EditKey& edit : editKeys) {
        if (held(window, edit.key))
            scene->editSelected(edit.sign * amount, edit.axis, transformMode);
    }

    bool printHeld = printLatch != 0.0f;
    const bool print = pressedOnce(window, GLFW_KEY_P, printHeld);
    printLatch = printHeld ? 1.0f : 0.0f;
    if (print)
        printSelection();
}

void InputController::printSelection()
{
    const glm::vec3 position = scene->selectedPosition();
    const glm::vec3 rotation = scene->selectedRotation();
    outLine("Position: x=", position.x, " y=", position.y, " z=", position.z);
    outLine("Rotation: x=", rotation.x, " y=", rotation.y, " z=", rotation.z);
}

void InputController::toggleWireframe()
{
    wireframe = !wireframe;
    port.applyWireframe(wireframe);
}

void InputController::togglePlayback()
{
    if (!camera)
        return;
    if (camera->playing)
        camera->stopPlayback();
    else
        camera->startPlayback(port.now());
}

void InputController::toggleFullScreen(GLFWwindow* window)
{
    if (!fullscreen) {
        const WindowRect rect = port.windowRect(window);
        savedX = rect.x;
        savedY = rect.y;
        savedWidth = rect.width;
        savedHeight = rect.height;
        // Without a monitor to go to, the window stays as it is and the flag tells the truth.
        fullscreen = port.enterFullScreen(window);
    } else {
        fullscreen = false;
        port.leaveFullScreen(window, WindowRect {savedX, savedY, savedWidth, savedHeight});
    }
}

void InputController::toggleRecording()
{
    recording = !recording;
    if (recording) {
        sampleAccumulator = 0.0f;
        outLine("Camera path recording started.");
        // Recording carries on without a file; the recorder says why there is none.
        pathOut.open(recordedPathFile);
    } else {
        // A failed recording is reported here once more and leaves the previous file alone.
        pathOut.close();
        outLine("Camera path recording stopped.");
    }
}

void InputController::recordSamples(float deltaTime)
{
    // A non-finite frame time would never be worked off.
    if (!std::isfinite(deltaTime))
        return;
    sampleAccumulator += deltaTime;
    while (sampleAccumulator >= sampleInterval) {
        sampleAccumulator -= sampleInterval;
        const float now = port.now();
        if (camera && pathOut.is_open()) {
            CameraPose pose;
            pose.time = now;
            pose.position = camera->position;
            pose.yaw = camera->yaw;
            pose.pitch = camera->pitch;
            pose.fov = transforms::toDegrees(camera->fov);
            pathOut.write(pose);
        }
    }
}

void InputController::onFramebufferSize(int width, int height)
{
    // The cursor jumps with a resize, a minimise or a restore: the next event only sets the reference.
    firstMouse = true;
    if (!camera)
        return;
    // A minimised window reports a height of 0; keep the last usable aspect.
    if (height <= 0 || width <= 0)
        return;
    camera->aspect = static_cast<float>(width) / static_cast<float>(height);
}

void InputController::onCursorPos(double xpos, double ypos)
{
    if (!camera)
        return;
    if (!mouseTurnsCamera) {
        firstMouse = true;
        return;
    }
    const float x = static_cast<float>(xpos);
    const float y = static_cast<float>(ypos);
    if (firstMouse) {
        lastX = x;
        lastY = y;
        firstMouse = false;
    }
    const float xoffset = x - lastX;
    const float yoffset = lastY - y;
    lastX = x;
    lastY = y;
    camera->processMouseMovement(xoffset, yoffset, true);
}

void InputController::onScroll(double, double yoffset)
{
    if (!camera || !scrollZooms)
        return;
    camera->processMouseScroll(static_cast<float>(yoffset));
}

void InputController::onKey(int key, int, int action, int)
{
    keyPresses.record(key, action);
}

void InputController::onFocus(bool)
{
    // Away from the window the cursor moved on without us; the next event only sets the reference.
    firstMouse = true;
}

void InputController::onIconify(bool)
{
    firstMouse = true;
}

void InputController::framebufferSizeCallback(GLFWwindow* window, int width, int height)
{
    glViewport(0, 0, width, height);
    if (auto* controller = static_cast<InputController*>(glfwGetWindowUserPointer(window)))
        controller->onFramebufferSize(width, height);
}

void InputController::cursorPosCallback(GLFWwindow* window, double xpos, double ypos)
{
    if (auto* controller = static_cast<InputController*>(glfwGetWindowUserPointer(window)))
        controller->onCursorPos(xpos, ypos);
}

void InputController::scrollCallback(GLFWwindow* window, double xoffset, double yoffset)
{
    if (auto* controller = static_cast<InputController*>(glfwGetWindowUserPointer(window)))
        controller->onScroll(xoffset, yoffset);
}

void InputController::keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods)
{
    auto* controller = static_cast<InputController*>(glfwGetWindowUserPointer(window));
    if (!controller)
        return;
    controller->onKey(key, scancode, action, mods);
    if (controller->chainedKeyCallback)
        controller->chainedKeyCallback(window, key, scancode, action, mods);
}

void InputController::windowFocusCallback(GLFWwindow* window, int focused)
{
    auto* controller = static_cast<InputController*>(glfwGetWindowUserPointer(window));
    if (!controller)
        return;
    controller->onFocus(focused == GLFW_TRUE);
    if (controller->chainedFocusCallback)
        controller->chainedFocusCallback(window, focused);
}

void InputController::windowIconifyCallback(GLFWwindow* window, int iconified)
{
    auto* controller = static_cast<InputController*>(glfwGetWindowUserPointer(window));
    if (!controller)
        return;
    controller->onIconify(iconified == GLFW_TRUE);
    if (controller->chainedIconifyCallback)
        controller->chainedIconifyCallback(window, iconified);
}

void InputController::installChainedCallbacks(GLFWwindow* window)
{
    // Installed a second time, the callbacks find themselves in place: they keep the chain they
    // have rather than calling themselves.
    const auto chain = [](auto& chained, auto previous, auto own) {
        if (previous != own)
            chained = previous;
    };
    chain(chainedKeyCallback, glfwSetKeyCallback(window, keyCallback), &keyCallback);
    chain(chainedFocusCallback, glfwSetWindowFocusCallback(window, windowFocusCallback), &windowFocusCallback);
    chain(chainedIconifyCallback, glfwSetWindowIconifyCallback(window, windowIconifyCallback), &windowIconifyCallback);
}
