/*
 * Opens an invisible GLFW window for the sake of its OpenGL context, and on destruction undoes
 * only the set-up steps that succeeded.
 */
#include "CaptureWindow.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

CaptureWindow::CaptureWindow(int width, int height)
{
    if (!glfwInit()) {
        failure = "no window system (run under Xvfb)";
        return;
    }
    // Set only once glfwInit has succeeded, so that the destructor, which runs even after an early
    // return here, calls glfwTerminate only when it is due.
    initialised = true;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 5);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    window = glfwCreateWindow(width, height, "eldvarra-capture", nullptr, nullptr);
    if (window == nullptr) {
        failure = "cannot create an OpenGL 4.5 core window";
        return;
    }
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        failure = "cannot load the OpenGL functions";
        // ok() tests the pointer alone, so it must be null again; this also keeps the destructor
        // from destroying the window twice.
        glfwDestroyWindow(window);
        window = nullptr;
        return;
    }
    glGetError(); // GLEW's probing can leave an error behind in a core context
}

CaptureWindow::~CaptureWindow()
{
    if (window != nullptr)
        glfwDestroyWindow(window);
    if (initialised)
        glfwTerminate();
}

void CaptureWindow::present()
{
    glfwSwapBuffers(window);
    glfwPollEvents();
}
