/*
 * Starts GLFW, creates the window with a current context and then loads the GL functions, each
 * step needing the one before. The failures after glfwInit call glfwTerminate, which also destroys
 * a window already made, so the caller gets only a status and null.
 */
#include "viewer/ViewerWindow.h"

#include "app/Settings.h"
#include "common/Console.h"
#include "gpu/HiddenGLWindow.h"
#include "viewer/KeyPressWait.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

GLFWwindow* openViewerWindow(const Settings& settings, int& exitStatus)
{
    if (!glfwInit()) {
        glfwTerminate();
        outLine("ERROR: ", "Failed to init GLFW");
        waitForKeyPress();
        exitStatus = 1;
        return nullptr;
    }
    // Hints affect only windows created after them.
    hintCoreContext();
    glfwWindowHint(GLFW_REFRESH_RATE, settings.refreshRate);

    GLFWwindow* window = glfwCreateWindow(settings.width, settings.height, settings.title.c_str(), nullptr, nullptr);
    if (window == nullptr) {
        outLine("Failed to create GLFW window");
        glfwTerminate();
        exitStatus = -1;
        return nullptr;
    }
    glfwMakeContextCurrent(window);
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);

    if (!loadGLFunctions()) {
        glfwTerminate();
        outLine("ERROR: ", "Failed to init GLEW");
        waitForKeyPress();
        exitStatus = 1;
        return nullptr;
    }
    exitStatus = 0;
    return window;
}
