/*
 * Turns keys, requested actions and window events into changes of the camera, the scene, the view
 * switches and the window. Once a frame processInput walks the bindings step by step: beginStep
 * does the work due before a step and says whether its keys are read, then perform checks the
 * preconditions and performOwn acts. Events take another path: static callbacks find the
 * controller through the window's user pointer and hand the event to listeners, to an on... method
 * or to both. Key events are merely counted there, for the next processInput to act on. Cursor,
 * focus, resize, iconify and drop handling share firstMouse, which turns the next motion into a
 * mere reference. installCallbacks must run before events can reach the controller.
 */
#include "app/InputController.h"

#include "app/ViewState.h"

#include "camera/Camera.h"
#include "camera/CameraPath.h"
#include "common/Console.h"
#include "common/Transforms.h"
#include "scene/ObjectPicking.h"
#include "scene/Scene.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <utility>

InputController::InputController(Camera* camera, ViewState* view, WindowPort port)
    : camera(camera)
    , view(view)
    , port(std::move(port))
{
}

// Relies on bindingsInReadingOrder keeping the bindings of one step together: beginStep runs at
// each change of step, so a step split in two would record samples or advance playback twice in a
// frame.
void InputController::processInput(GLFWwindow* frameWindow, float deltaTime)
{
    // Kept for Quit and full screen, which get no window of their own when perform is called from
    // elsewhere.
    window = frameWindow;
    if (camera)
        glide.advance(deltaTime, *camera);
    // The glide above gets the real duration, keys the capped one: after a 2 s stall keyStep is
    // 0.25, so an edit at the default editStep of 3 moves by 0.75 instead of 6.
    const float keyStep = std::min(deltaTime, maxKeyStep);
    Step current = Step::Always;
    bool reading = beginStep(current, deltaTime);
    for (const ActionBinding& binding : bindingsInReadingOrder()) {
        if (binding.step != current) {
            current = binding.step;
            reading = beginStep(current, deltaTime);
        }
        // While the panel takes the typing, a key that does not act then is not even looked at.
        if (!reading || (!keysAct && !binding.whileTyping))
            continue;
        if (reader.fires(frameWindow, binding))
            perform(binding.action, keyStep);
    }
    // A press of a key that was not looked at this frame (no scene yet, N and F11 during
    // playback) goes with the state that ignored it instead of acting later.
    reader.forgetPresses();
}

void InputController::forgetKeyPresses()
{
    reader.forgetPresses();
}

// Does the step's work even when no key of it is down, which is why recording and playback go on
// without input. False skips the step's bindings for this frame.
bool InputController::beginStep(Step step, float deltaTime)
{
    switch (step) {
    case Step::Always:
    case Step::Tools:
    case Step::Panel:
        return true;
    case Step::Editing:
        return camera && scene;
    case Step::Flying:
    case Step::Toggles:
        return camera != nullptr;
    case Step::Playback:
        if (!camera)
            return false;
        // Samples are taken before the flight keys of this frame are read if the table puts
        // Playback first; the step still returns true during a flight, so that its keys can stop
        // it.
        if (recording)
            recordSamples(deltaTime);
        return true;
    case Step::WaitsForFlight:
        if (!camera)
            return false;
        // The frame in which updatePlayback reports the end still returns false; the waiting keys
        // are read from the next frame on.
        if (camera->playing) {
            // N and F11 wait, latches untouched, until playback has ended.
            if (!camera->updatePlayback(port.now()))
                camera->stopPlayback();
            return false;
        }
        return true;
    // Pointer bindings have no key to read here; the mouse handlers below do their work.
    case Step::Pointer:
        break;
    }
    return false;
}

// Repeats the conditions of beginStep because callers other than processInput come straight here.
// The camera test stands before the one that reads camera->playing, and performOwn counts on both
// camera and scene having been tested.
bool InputController::perform(Action action, float keyStep)
{
    const ActionBinding& binding = bindingOf(action);
    if (binding.step == Step::Tools || binding.step == Step::Panel) {
        // Handed on without looking at camera or scene; whether the action can act is left to the
        // receiver.
        if (otherActions)
            otherActions(action);
        return true;
    }
    if (binding.step != Step::Always && !camera)
        return false;
    if (needsScene(binding) && !scene)
        return false;
    if (waitsForFlight(binding) && camera->playing)
        return false;
    return performOwn(action, keyStep);
}

// Uses camera, scene and view without testing them, so it is to be reached through perform. With
// the default keyStep of 0 the amount is 0 and the held actions get no time to move by.
bool InputController::performOwn(Action action, float keyStep)
{
    const float amount = keyStep * editStep;
    switch (action) {
    case Action::Quit:
        port.requestClose(window);
        break;
    case Action::ToggleTransformMode:
        // Any value other than 1 becomes 1, and 1 becomes 0, so the mode is back in its two values
        // after one toggle.
        transformMode = transformMode != 1 ? 1 : 0;
        outLine("Transform mode: ", transformMode == 1 ? "ROTATE" : "TRANSLATE");
        break;
    case Action::EditPlusX:
        edit(amount, {1.0f, 0.0f, 0.0f});
        break;
    case Action::EditMinusX:
        edit(-amount, {1.0f, 0.0f, 0.0f});
        break;
    case Action::EditPlusZ:
        edit(amount, {0.0f, 0.0f, 1.0f});
        break;
    case Action::EditMinusZ:
        edit(-amount, {0.0f, 0.0f, 1.0f});
        break;
    case Action::EditPlusY:
        edit(amount, {0.0f, 1.0f, 0.0f});
        break;
    case Action::EditMinusY:
        edit(-amount, {0.0f, 1.0f, 0.0f});
        break;
    case Action::PrintSelection:
        printSelection();
        break;
    case Action::DeleteObject:
        removeObjectInView();
        break;
    case Action::FrameObject:
        return frameObjectInView();
    case Action::FlyForward:
        camera->processKeyboard(CameraMovement::FORWARD, keyStep);
        break;
    case Action::FlyBack:
        camera->processKeyboard(CameraMovement::BACKWARD, keyStep);
        break;
    case Action::FlyLeft:
        camera->processKeyboard(CameraMovement::LEFT, keyStep);
        break;
    case Action::FlyRight:
        camera->processKeyboard(CameraMovement::RIGHT, keyStep);
        break;
    case Action::ToggleWireframe:
        view->switches.wireframe = !view->switches.wireframe;
        break;
    case Action::TogglePointLight:
        view->switches.pointLightOn = !view->switches.pointLightOn;
        break;
    case Action::ToggleRecording:
        toggleRecording();
        break;
    case Action::TogglePlayback:
        togglePlayback();
        break;
    case Action::ToggleNormalMapping:
        view->switches.normalMappingOn = !view->switches.normalMappingOn;
        break;
    case Action::ToggleFullScreen:
        toggleFullScreen();
        break;
    default:
        return false;
    }
    return true;
}

void InputController::edit(float amount, const glm::vec3& axis)
{
    scene->editSelected(amount, axis, transformMode);
}

void InputController::printSelection()
{
    const glm::vec3 position = scene->selectedPosition();
    const glm::vec3 rotation = scene->selectedRotation();
    outLine("Position: x=", position.x, " y=", position.y, " z=", position.z);
    outLine("Rotation: x=", rotation.x, " y=", rotation.y, " z=", rotation.z);
}

void InputController::removeObjectInView()
{
    outLine(scene->removeObjectInView());
}

// Only starts the glide; processInput advances it from the next frame on. False when a flight
// plays, when nothing is picked or when the picked object has no box.
bool InputController::frameObjectInView()
{
    // A playing flight would take the camera straight back.
    if (camera->playing)
        return false;
    const int index = pickObject(scene->objects, camera->position, camera->front);
    glm::vec3 boxMin;
    glm::vec3 boxMax;
    if (index < 0 || !scene->objectBox(static_cast<std::size_t>(index), boxMin, boxMax))
        return false;
    const Scene& town = *scene;
    const auto ground = [&town](float x, float z) { return town.town.groundHeight(x, z); };
    // The current yaw and pitch go into the framing, together with the ground height and the
    // camera's height offset above it.
    glide.start(*camera,
        framing::frameBox(boxMin, boxMax, camera->yaw, camera->pitch, camera->fov, camera->aspect, camera->nearPlane, ground,
            camera->heightOffset));
    return true;
}

// Tests the camera itself, since it is public and can be called without perform. The start time
// comes from the same clock that beginStep later passes to updatePlayback.
void InputController::togglePlayback()
{
    if (!camera)
        return;
    if (camera->playing)
        camera->stopPlayback();
    else
        camera->startPlayback(port.now());
}

void InputController::toggleFullScreen()
{
    if (!fullscreen) {
        // Read before the switch, because afterwards the window would report its full-screen
        // rectangle and there would be nothing to go back to.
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
        // Drops what the previous recording left over, so the first sample comes a full
        // sampleInterval after the start.
        sampleAccumulator = 0.0f;
        outLine("Camera path recording started.");
        // Recording carries on without a file; the recorder says why there is none.
        pathOut.start(recordedPathFile);
    } else {
        // A failed recording is reported here once more and leaves the previous file alone.
        pathOut.finish();
        outLine("Camera path recording stopped.");
    }
}

// Spreads samples over real time by saving up frame durations. At 0.2 s a frame and an interval of
// 0.5, the third frame reaches 0.6, takes one sample and carries 0.1 over. A frame of 1.2 s takes
// two samples of the same pose and carries 0.2. sampleInterval must be positive, or the loop would
// not end.
void InputController::recordSamples(float deltaTime)
{
    // A non-finite frame time would never be worked off.
    if (!std::isfinite(deltaTime))
        return;
    sampleAccumulator += deltaTime;
    while (sampleAccumulator >= sampleInterval) {
        sampleAccumulator -= sampleInterval;
        const float now = port.now();
        // The saved-up time is worked off even without an open file, so no backlog builds up.
        if (camera && pathOut.is_open()) {
            CameraPose pose;
            pose.time = now;
            pose.position = camera->position;
            pose.yaw = camera->yaw;
            pose.pitch = camera->pitch;
            // The file holds the field of view in degrees, the camera in radians.
            pose.fov = transforms::toDegrees(camera->fov);
            pathOut.append(pose);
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
    // Stored before anything can return, since a mouse button event brings no position and
    // onMouseButton needs the latest one.
    cursorX = xpos;
    // Comes before the camera test, so the divider moves without a camera too. view needs no test:
    // the divider can be held only after onMouseButton has found one.
    if (divider.dragging()) {
        // The cursor captured again (the panel hidden) lets the divider go.
        if (!pointerFree || !port.windowSize)
            divider.release();
        else
            divider.move(view->split, xpos, port.windowSize(dividerWindow).width);
    }
    if (!camera)
        return;
    // Ignored motion still asks for a new reference; otherwise the first motion that counts again
    // would turn the camera by the whole way travelled meanwhile.
    if (!mouseTurnsCamera || !focused) {
        firstMouse = true;
        return;
    }
    const float x = static_cast<float>(xpos);
    const float y = static_cast<float>(ypos);
    // Makes both offsets below 0, so this event turns nothing but can still open a stretch.
    if (firstMouse) {
        lastX = x;
        lastY = y;
        firstMouse = false;
    }
    const float xoffset = x - lastX;
    // Window y grows downwards, so the difference is reversed: from 300 to 290 gives +10, an
    // upward motion.
    const float yoffset = lastY - y;
    lastX = x;
    lastY = y;
    const float now = port.now ? port.now() : 0.0f;
    // Must run before processMouseMovement, to save the angles from before the turn. Events at
    // 1.0, 1.3 and 1.7 s are one stretch; one at 2.3 s, 0.6 after the last, opens another. Written
    // as a negated comparison, so a time that is not a number opens a new stretch as well.
    if (!turnStretch || !(now - lastTurnTime <= dragGapSeconds)) {
        turnStretch = true;
        yawBeforeTurn = camera->yaw;
        pitchBeforeTurn = camera->pitch;
    }
    lastTurnTime = now;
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

void InputController::onFocus(bool hasFocus)
{
    // Away from the window the cursor moved on without us; the next event only sets the reference.
    firstMouse = true;
    focused = hasFocus;
}

void InputController::onIconify(bool)
{
    firstMouse = true;
}

// A release lets go whatever pointerFree says, so a drag cannot outlast the button. A press is
// measured in window coordinates like the cursor: with the divider at 0.5 of 800, presses from 394
// to 406 take it.
void InputController::onMouseButton(GLFWwindow* eventWindow, int button, int action)
{
    if (button != GLFW_MOUSE_BUTTON_LEFT || !view)
        return;
    if (action == GLFW_RELEASE) {
        divider.release();
    } else if (action == GLFW_PRESS && pointerFree && port.windowSize) {
        dividerWindow = eventWindow;
        divider.press(view->split, cursorX, port.windowSize(eventWindow).width);
    }
}

void InputController::onDrop(int count, const char** paths)
{
    const float now = port.now ? port.now() : 0.0f;
    if (camera && turnStretch && now - lastTurnTime <= dragGapSeconds && !camera->playing) {
        camera->yaw = yawBeforeTurn;
        camera->pitch = pitchBeforeTurn;
        // Yaw and pitch were written directly, so the vectors derived from them have to be brought
        // up to date before the scene uses the view.
        camera->updateCameraVectors();
    }
    // Cleared even when nothing was undone, so the next motion saves fresh angles and a later drop
    // cannot go back past this one.
    turnStretch = false;
    // The cursor stands where the drop was; motion from there on turns the view from now.
    firstMouse = true;
    if (!scene)
        return;
    for (int i = 0; i < count; ++i)
        if (paths[i] != nullptr)
            scene->addDropped(paths[i]);
}

namespace {

// Null until installCallbacks has set the pointer, hence the test in each callback. The cast holds
// only while the user pointer is an InputController, so other code must not put its own there.
InputController* controllerOf(GLFWwindow* window)
{
    return static_cast<InputController*>(glfwGetWindowUserPointer(window));
}

} // namespace

// The viewport follows the framebuffer through the passes, which set it from the frame's size.
void InputController::framebufferSizeCallback(GLFWwindow* window, int width, int height)
{
    if (InputController* controller = controllerOf(window))
        controller->onFramebufferSize(width, height);
}

void InputController::cursorPosCallback(GLFWwindow* window, double xpos, double ypos)
{
    if (InputController* controller = controllerOf(window))
        controller->onCursorPos(xpos, ypos);
}

// The listener does not use the event up: onScroll gets it too, and scrollZooms decides whether it
// zooms.
void InputController::scrollCallback(GLFWwindow* window, double xoffset, double yoffset)
{
    InputController* controller = controllerOf(window);
    if (!controller)
        return;
    if (controller->offerEvent.scroll)
        controller->offerEvent.scroll(window, xoffset, yoffset);
    controller->onScroll(xoffset, yoffset);
}

void InputController::keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods)
{
    InputController* controller = controllerOf(window);
    if (!controller)
        return;
    if (controller->offerEvent.key)
        controller->offerEvent.key(window, key, scancode, action, mods);
    controller->onKey(key, scancode, action, mods);
}

void InputController::windowFocusCallback(GLFWwindow* window, int focused)
{
    InputController* controller = controllerOf(window);
    if (!controller)
        return;
    if (controller->offerEvent.focus)
        controller->offerEvent.focus(window, focused);
    controller->onFocus(focused == GLFW_TRUE);
}

void InputController::windowIconifyCallback(GLFWwindow* window, int iconified)
{
    if (InputController* controller = controllerOf(window))
        controller->onIconify(iconified == GLFW_TRUE);
}

// Text goes to the listener alone; the controller works with key codes.
void InputController::charCallback(GLFWwindow* window, unsigned int codepoint)
{
    InputController* controller = controllerOf(window);
    if (controller && controller->offerEvent.character)
        controller->offerEvent.character(window, codepoint);
}

void InputController::mouseButtonCallback(GLFWwindow* window, int button, int action, int mods)
{
    InputController* controller = controllerOf(window);
    if (controller && controller->offerEvent.mouseButton)
        controller->offerEvent.mouseButton(window, button, action, mods);
    if (controller)
        controller->onMouseButton(window, button, action);
}

void InputController::cursorEnterCallback(GLFWwindow* window, int entered)
{
    InputController* controller = controllerOf(window);
    if (controller && controller->offerEvent.cursorEnter)
        controller->offerEvent.cursorEnter(window, entered);
}

// GLFW keeps the paths valid only until this callback returns, so onDrop has to deal with them at
// once.
void InputController::dropCallback(GLFWwindow* window, int count, const char** paths)
{
    if (InputController* controller = controllerOf(window))
        controller->onDrop(count, paths);
}

// The controller must stay at its address and alive as long as the window sends events, because
// the window keeps a bare pointer to it. GLFW holds one callback of each kind, so these replace
// earlier ones, and a library that wants the events has to listen through offerEvent.
void InputController::installCallbacks(GLFWwindow* window)
{
    glfwSetWindowUserPointer(window, this);
    glfwSetFramebufferSizeCallback(window, framebufferSizeCallback);
    glfwSetCursorPosCallback(window, cursorPosCallback);
    glfwSetScrollCallback(window, scrollCallback);
    glfwSetKeyCallback(window, keyCallback);
    glfwSetWindowFocusCallback(window, windowFocusCallback);
    glfwSetWindowIconifyCallback(window, windowIconifyCallback);
    glfwSetCharCallback(window, charCallback);
    glfwSetMouseButtonCallback(window, mouseButtonCallback);
    glfwSetCursorEnterCallback(window, cursorEnterCallback);
    if (port.setDropCallback)
        port.setDropCallback(window, dropCallback);
}
