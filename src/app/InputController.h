#pragma once

#include "app/KeyPresses.h"
#include "app/KeyReader.h"
#include "app/WindowPort.h"
#include "camera/CameraPathRecorder.h"
#include "common/RenderSwitches.h"

class Camera;
class Scene;
struct GLFWwindow;

// Turns the keyboard, the mouse and window resizes into camera motion, object editing,
// render and window-mode toggles and camera-path recording and playback.
class InputController {
public:
    // Needs a current OpenGL context when given the real window port: it sets the initial state.
    explicit InputController(Camera* camera, WindowPort port = glfwWindowPort());
    InputController(const InputController&) = delete;
    InputController& operator=(const InputController&) = delete;

    // Keyboard motion and edits take at most this many seconds per frame, so a stall (the
    // first frame after loading, a stopped process, a dragged window) cannot throw the camera
    // or the edited object across the town. Animation, recording and playback keep real time.
    static constexpr float maxKeyStep = 0.25f;
    // R records into this file in the working directory; the viewer plays it at start.
    static constexpr const char* recordedPathFile = "recordedCameraPath.txt";

    // Once per frame, with the previous frame's duration.
    void processInput(GLFWwindow* window, float deltaTime);
    // Drops the key presses recorded so far; the viewer calls it once the load is done, so a
    // key tapped while loading does not act in the first frames.
    void forgetKeyPresses();
    void toggleRecording();
    void recordSamples(float deltaTime);
    // What Space and F1 do, for the viewer's panel as well as the keys.
    void toggleWireframe();
    void togglePlayback();

    // Window callbacks; they find their controller through the window's user pointer.
    static void framebufferSizeCallback(GLFWwindow* window, int width, int height);
    static void cursorPosCallback(GLFWwindow* window, double xpos, double ypos);
    static void scrollCallback(GLFWwindow* window, double xoffset, double yoffset);
    static void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void windowFocusCallback(GLFWwindow* window, int focused);
    static void windowIconifyCallback(GLFWwindow* window, int iconified);
    // Installs the key, focus and iconify callbacks after the user pointer is set. Whatever was
    // installed before them is kept and still hears its events.
    void installChainedCallbacks(GLFWwindow* window);

    // What the callbacks do for the controller they found.
    void onFramebufferSize(int width, int height);
    void onCursorPos(double xpos, double ypos);
    void onScroll(double xoffset, double yoffset);
    void onKey(int key, int scancode, int action, int mods);
    void onFocus(bool focused);
    void onIconify(bool iconified);

    Camera* camera;
    Scene* scene = nullptr;
    int transformMode = 1;
    bool tabLatch = false;
    float editStep = 3.0f;
    float printLatch = 0.0f;
    bool firstMouse = true;
    float lastX = 0.0f;
    float lastY = 0.0f;
    bool wireframe = false;
    bool wireframeLatch = false;
    bool recording = false;
    bool recordLatch = false;
    float sampleInterval = 0.5f;
    float sampleAccumulator = 0.0f;
    CameraPathRecorder pathOut;
    bool fullscreen = false;
    bool fullscreenLatch = false;
    int savedWidth = 800;
    int savedHeight = 800;
    int savedX = 100;
    int savedY = 100;
    WindowPort port;
    // Presses reported by the key callback; the viewer's other key readers share them.
    KeyPresses keyPresses;
    // Cleared while the viewer's panel has the pointer: mouse motion then leaves the camera
    // alone (the next motion after only sets the reference), the wheel scrolls the panel, and
    // while one of its text fields is being typed in the keys do not fly or edit.
    bool mouseTurnsCamera = true;
    bool scrollZooms = true;
    bool keysAct = true;

private:
    using KeyCallback = void (*)(GLFWwindow*, int, int, int, int);
    using FocusCallback = void (*)(GLFWwindow*, int);
    using IconifyCallback = void (*)(GLFWwindow*, int);

    void readKeys(GLFWwindow* window, float deltaTime);
    bool pressedOnce(GLFWwindow* window, int key, bool& latch);
    void editingKeys(GLFWwindow* window, float keyStep);
    void printSelection();
    bool held(GLFWwindow* window, int key) const;
    void toggleFullScreen(GLFWwindow* window);

    KeyReader keys {&port, &keyPresses};
    KeyCallback chainedKeyCallback = nullptr;
    FocusCallback chainedFocusCallback = nullptr;
    IconifyCallback chainedIconifyCallback = nullptr;
};
