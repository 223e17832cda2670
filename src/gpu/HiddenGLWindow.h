#pragma once

#include <string>

struct GLFWwindow;

// Window hints for an OpenGL 4.5 core-profile context on the next window GLFW creates; a debug
// context when asked (for tests that count errors through the debug output).
void hintCoreContext(bool debugContext = false);

// Loads the OpenGL functions for the current context through GLEW. GLEW's probing can leave
// an error behind in a core context; it is cleared, so the first glGetError is the caller's.
bool loadGLFunctions();

// A hidden window with an OpenGL 4.5 core context, current on this thread, whose default
// framebuffer has the requested size: what the capture tool, the GL tests and the benches draw
// into. It initialises GLFW and terminates it again when it goes, so one lives at a time.
// ok() is false (and error() says why) when the window system, the window or the function
// loader is missing.
class HiddenGLWindow {
public:
    HiddenGLWindow(int width, int height, const char* title, bool debugContext = false);
    ~HiddenGLWindow();
    HiddenGLWindow(const HiddenGLWindow&) = delete;
    HiddenGLWindow& operator=(const HiddenGLWindow&) = delete;

    bool ok() const { return window != nullptr; }
    const std::string& error() const { return failure; }
    GLFWwindow* handle() const { return window; }
    // Presents the back buffer and lets the window system run its events.
    void present();

private:
    GLFWwindow* window = nullptr;
    bool initialised = false;
    std::string failure;
};
