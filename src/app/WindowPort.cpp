/*
 * Fills a WindowPort with thin lambdas over GLFW, so callers reach the window system through
 * replaceable functions. None of the lambdas captures anything: each works on the window it is
 * handed, and GLFW must already be initialised when they are called.
 */
#include "app/WindowPort.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

WindowPort glfwWindowPort()
{
    WindowPort port;
    port.keyPressed = [](GLFWwindow* window, int key) { return glfwGetKey(window, key) == GLFW_PRESS; };
    port.now = [] { return static_cast<float>(glfwGetTime()); };
    // Just raises GLFW's close flag; the window stays open until the loop that checks the flag
    // ends.
    port.requestClose = [](GLFWwindow* window) { glfwSetWindowShouldClose(window, GLFW_TRUE); };
    port.windowRect = [](GLFWwindow* window) {
        WindowRect rect;
        glfwGetWindowPos(window, &rect.x, &rect.y);
        glfwGetWindowSize(window, &rect.width, &rect.height);
        return rect;
    };
    port.enterFullScreen = [](GLFWwindow* window) {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        // A missing monitor leaves mode null too, so this one test covers both failures and the
        // window is left untouched.
        if (!mode)
            return false;
        // Taking over the monitor's current size and refresh rate avoids switching its video mode.
        glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
        return true;
    };
    port.leaveFullScreen = [](GLFWwindow* window, const WindowRect& rect) {
        // A null monitor means windowed. The rectangle has to be read with windowRect before going
        // full screen, since GLFW reports the full-screen size afterwards.
        glfwSetWindowMonitor(window, nullptr, rect.x, rect.y, rect.width, rect.height, GLFW_DONT_CARE);
    };
    port.windowSize = [](GLFWwindow* window) {
        Extent size;
        glfwGetWindowSize(window, &size.width, &size.height);
        return size;
    };
    port.framebufferSize = [](GLFWwindow* window) {
        Extent size;
        glfwGetFramebufferSize(window, &size.width, &size.height);
        return size;
    };
    port.iconified = [](GLFWwindow* window) { return glfwGetWindowAttrib(window, GLFW_ICONIFIED) == GLFW_TRUE; };
    port.swapBuffers = [](GLFWwindow* window) { glfwSwapBuffers(window); };
    port.pollEvents = [] { glfwPollEvents(); };
    port.waitEvents = [](double seconds) { glfwWaitEventsTimeout(seconds); };
    port.setDropCallback = [](GLFWwindow* window, DropCallback callback) { glfwSetDropCallback(window, callback); };
    return port;
}
