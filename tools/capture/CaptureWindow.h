#pragma once

#include <string>

struct GLFWwindow;

// A hidden window with an OpenGL 4.5 core context, current on this thread, whose default
// framebuffer has the requested size. ok() is false (and error() says why) when the window
// system, the window or the function loader is missing.
class CaptureWindow {
public:
    CaptureWindow(int width, int height);
    ~CaptureWindow();
    CaptureWindow(const CaptureWindow&) = delete;
    CaptureWindow& operator=(const CaptureWindow&) = delete;

    bool ok() const { return window != nullptr; }
    const std::string& error() const { return failure; }
    // Presents the back buffer and lets the window system run its events.
    void present();

private:
    GLFWwindow* window = nullptr;
    bool initialised = false;
    std::string failure;
};
