/*
 * Creates an invisible window with an OpenGL 4.5 core context and loads its functions. Each stage
 * depends on the one before, so the constructor stops at the first failure, leaving window null
 * and the reason in failure.
 */
#include "gpu/HiddenGLWindow.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

void hintCoreContext(bool debugContext)
{
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 5);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, debugContext ? GLFW_TRUE : GLFW_FALSE);
}

bool loadGLFunctions()
{
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK)
        return false;
    // Discards an error that glewInit can raise in a core context, so a later check does not
    // report it.
    glGetError();
    return true;
}

HiddenGLWindow::HiddenGLWindow(int width, int height, const char* title, bool debugContext)
{
    if (!glfwInit()) {
        failure = "no window system (run under Xvfb)";
        return;
    }
    initialised = true;
    // Hints persist between windows, so they are reset before the new ones are set.
    glfwDefaultWindowHints();
    hintCoreContext(debugContext);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    window = glfwCreateWindow(width, height, title, nullptr, nullptr);
    if (window == nullptr) {
        failure = "cannot create an OpenGL 4.5 core window";
        return;
    }
    glfwMakeContextCurrent(window);
    if (!loadGLFunctions()) {
        failure = "cannot load the OpenGL functions";
        glfwDestroyWindow(window);
        window = nullptr;
    }
}

HiddenGLWindow::~HiddenGLWindow()
{
    if (window != nullptr)
        glfwDestroyWindow(window);
    if (initialised)
        glfwTerminate();
}

void HiddenGLWindow::present()
{
    glfwSwapBuffers(window);
    glfwPollEvents();
}
