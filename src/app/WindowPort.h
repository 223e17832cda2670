#pragma once

#include <functional>

struct GLFWwindow;

// What the window system calls when files are dropped on a window: their paths, count of them.
using DropCallback = void (*)(GLFWwindow* window, int count, const char** paths);

// Window size and position in screen coordinates.
struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A width and a height: of the window in screen coordinates, or of its framebuffer in pixels.
// The two differ on a high-density display.
struct Extent {
    int width = 0;
    int height = 0;
};

// Everything the input controller and the frame loop ask of the window system: key states, the
// clock, the window-mode changes, the sizes and the buffer swap and event wait. The program
// uses glfwWindowPort(); tests hand scripted keys, a scripted clock and a scripted window
// instead, with no window at all.
struct WindowPort {
    // True while the key (a GLFW key code) reads as pressed.
    std::function<bool(GLFWwindow* window, int key)> keyPressed;
    // Seconds since the window system started, as a float.
    std::function<float()> now;
    std::function<void(GLFWwindow* window)> requestClose;
    std::function<WindowRect(GLFWwindow* window)> windowRect;
    // Puts the window full screen on the primary monitor; false when there is no monitor to use.
    std::function<bool(GLFWwindow* window)> enterFullScreen;
    std::function<void(GLFWwindow* window, const WindowRect& rect)> leaveFullScreen;
    std::function<Extent(GLFWwindow* window)> windowSize;
    std::function<Extent(GLFWwindow* window)> framebufferSize;
    std::function<bool(GLFWwindow* window)> iconified;
    std::function<void(GLFWwindow* window)> swapBuffers;
    std::function<void()> pollEvents;
    // Sleeps until an event arrives or the seconds have passed, then handles the events.
    std::function<void(double seconds)> waitEvents;
    // Has callback called with the paths of the files dropped on the window from now on.
    std::function<void(GLFWwindow* window, DropCallback callback)> setDropCallback;
};

// The real window system.
WindowPort glfwWindowPort();
