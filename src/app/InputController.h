#pragma once

#include "app/WindowPort.h"
#include "common/RenderSwitches.h"

#include <fstream>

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

    // Once per frame, with the previous frame's duration.
    void processInput(GLFWwindow* window, float deltaTime);
    void toggleRecording();
    void recordSamples(float deltaTime);

    // Window callbacks; they find their controller through the window's user pointer.
    static void framebufferSizeCallback(GLFWwindow* window, int width, int height);
    static void cursorPosCallback(GLFWwindow* window, double xpos, double ypos);
    static void scrollCallback(GLFWwindow* window, double xoffset, double yoffset);

    // What the callbacks do for the controller they found.
    void onFramebufferSize(int width, int height);
    void onCursorPos(double xpos, double ypos);
    void onScroll(double xoffset, double yoffset);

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
    std::ofstream pathOut;
    bool fullscreen = false;
    bool fullscreenLatch = false;
    int savedWidth = 800;
    int savedHeight = 800;
    int savedX = 100;
    int savedY = 100;
    WindowPort port;

private:
    // Edge-triggered key: true once per press; the latch clears when the key reads released.
    bool pressedOnce(GLFWwindow* window, int key, bool& latch);
    void editingKeys(GLFWwindow* window, float deltaTime);
    void printSelection();
    void toggleWireframe();
    void toggleFullScreen(GLFWwindow* window);
};
