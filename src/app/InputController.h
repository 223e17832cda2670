#pragma once

#include "app/ActionReader.h"
#include "app/DividerDrag.h"
#include "app/KeyPresses.h"
#include "app/WindowPort.h"
#include "camera/CameraGlide.h"
#include "camera/CameraPathRecorder.h"

#include <glm/glm.hpp>

#include <functional>

class Camera;
class Scene;
struct GLFWwindow;
struct ViewState;

// Turns the keyboard, the mouse and window resizes into actions: camera motion, object editing,
// the view's switches, window-mode toggles and camera-path recording and playback. It reads
// every key binding of the action table; the actions of the tools and the panel go to
// otherActions.
class InputController {
public:
    // The view state must outlive the controller.
    InputController(Camera* camera, ViewState* view, WindowPort port = glfwWindowPort());
    InputController(const InputController&) = delete;
    InputController& operator=(const InputController&) = delete;

    // Keyboard motion and edits take at most this many seconds per frame, so a stall (the
    // first frame after loading, a stopped process, a dragged window) cannot throw the camera
    // or the edited object across the town. Animation, recording and playback keep real time.
    static constexpr float maxKeyStep = 0.25f;
    // R records into this file in the working directory; the viewer plays it at start.
    static constexpr const char* recordedPathFile = "recordedCameraPath.txt";

    // Once per frame, with the previous frame's duration: reads the bindings in their reading
    // order and performs what fires.
    void processInput(GLFWwindow* window, float deltaTime);
    // Performs one action as its key would (the panel's buttons come here too); the held
    // actions move or edit by keyStep seconds' worth. False when the action could not act now:
    // one that waits while a flight plays, or one that needs a scene or camera not there.
    bool perform(Action action, float keyStep = 0.0f);
    // Drops the key presses recorded so far; the viewer calls it once the load is done, so a
    // key tapped while loading does not act in the first frames.
    void forgetKeyPresses();
    void toggleRecording();
    void recordSamples(float deltaTime);
    void togglePlayback();

    // Window callbacks; they find their controller through the window's user pointer. Each
    // event is offered to offerEvent first (the panel's library), then handled here.
    static void framebufferSizeCallback(GLFWwindow* window, int width, int height);
    static void cursorPosCallback(GLFWwindow* window, double xpos, double ypos);
    static void scrollCallback(GLFWwindow* window, double xoffset, double yoffset);
    static void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void windowFocusCallback(GLFWwindow* window, int focused);
    static void windowIconifyCallback(GLFWwindow* window, int iconified);
    static void charCallback(GLFWwindow* window, unsigned int codepoint);
    static void mouseButtonCallback(GLFWwindow* window, int button, int action, int mods);
    static void cursorEnterCallback(GLFWwindow* window, int entered);
    static void dropCallback(GLFWwindow* window, int count, const char** paths);
    // Sets the window's user pointer to this controller and installs every callback above
    // (the drop callback through the port).
    void installCallbacks(GLFWwindow* window);

    // What the callbacks do for the controller they found.
    void onFramebufferSize(int width, int height);
    void onCursorPos(double xpos, double ypos);
    void onScroll(double xoffset, double yoffset);
    void onKey(int key, int scancode, int action, int mods);
    void onFocus(bool focused);
    void onIconify(bool iconified);
    // The left button takes and lets go the split view's divider (see pointerFree); the
    // cursor's motion meanwhile moves it.
    void onMouseButton(GLFWwindow* window, int button, int action);
    // Files dropped on the window go into the town where the view's centre meets the ground.
    // The window system reports a drag's way across the window as cursor motion just before
    // its drop; the drop undoes the turn that motion made, so the view and the drop's place
    // are what they were before the drag.
    void onDrop(int count, const char** paths);
    // Cursor motion closer than this to the one before counts as one stretch of motion: the
    // stretch a drop ends is the drag's.
    static constexpr float dragGapSeconds = 0.5f;

    Camera* camera;
    Scene* scene = nullptr;
    // The render switches and the animation clock that the actions flip; not owned.
    ViewState* view;
    int transformMode = 1;
    float editStep = 3.0f;
    bool firstMouse = true;
    float lastX = 0.0f;
    float lastY = 0.0f;
    bool recording = false;
    float sampleInterval = 0.5f;
    float sampleAccumulator = 0.0f;
    CameraPathRecorder pathOut;
    bool fullscreen = false;
    int savedWidth = 800;
    int savedHeight = 800;
    int savedX = 100;
    int savedY = 100;
    // F's flight to the object in view; advanced at the start of each frame's input.
    CameraGlide glide;
    WindowPort port;
    // Presses reported by the key callback.
    KeyPresses keyPresses;
    // The actions of the tools and the panel (their steps of the reading order), and every
    // action performed that is not the controller's own.
    std::function<void(Action)> otherActions;
    // Offered each window event before the controller handles it; the panel's library
    // listens here. Unset, events come straight to the controller.
    struct EventListeners {
        std::function<void(GLFWwindow*, int key, int scancode, int action, int mods)> key;
        std::function<void(GLFWwindow*, unsigned int codepoint)> character;
        std::function<void(GLFWwindow*, int button, int action, int mods)> mouseButton;
        std::function<void(GLFWwindow*, double x, double y)> scroll;
        std::function<void(GLFWwindow*, int focused)> focus;
        std::function<void(GLFWwindow*, int entered)> cursorEnter;
    } offerEvent;
    // Cleared while the viewer's panel has the pointer: mouse motion then leaves the camera
    // alone (the next motion after only sets the reference), the wheel scrolls the panel, and
    // while one of its text fields is being typed in the keys do not fly or edit.
    bool mouseTurnsCamera = true;
    bool scrollZooms = true;
    bool keysAct = true;
    // Set while the cursor is free and the panel's library does not want the mouse: only then
    // does a press reach the divider.
    bool pointerFree = false;
    DividerDrag divider;
    // Whether the window has the focus. Away from it a captured cursor is let go, and what
    // still comes as cursor motion is a drag from another program passing over the window.
    bool focused = true;

private:
    // Whether the bindings of a step are read this frame; runs the frame's own work that
    // comes before the step (recording samples, the playback step).
    bool beginStep(Step step, float deltaTime);
    bool performOwn(Action action, float keyStep);
    void edit(float amount, const glm::vec3& axis);
    void printSelection();
    void removeObjectInView();
    bool frameObjectInView();
    void toggleFullScreen();

    ActionReader reader {&port, &keyPresses};
    // The camera's yaw and pitch before the latest stretch of cursor motion, and when that
    // stretch last moved.
    bool turnStretch = false;
    float yawBeforeTurn = 0.0f;
    float pitchBeforeTurn = 0.0f;
    float lastTurnTime = 0.0f;
    // The window the current frame's input came from; full screen acts on it.
    GLFWwindow* window = nullptr;
    // Where the cursor last was across the window, and the window the divider was taken in.
    double cursorX = 0.0;
    GLFWwindow* dividerWindow = nullptr;
};
