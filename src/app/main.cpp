#include "app/KeyPressWait.h"
#include "app/Settings.h"
#include "common/Console.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

namespace {

// Window size and frame timing of the run.
int windowWidth = 800;
int windowHeight = 800;
float deltaTime = 0.0f;
float lastFrame = 0.0f;

} // namespace

int main()
{
    const Settings settings = readSettings("assets/settings.ini");
    windowWidth = settings.width;
    windowHeight = settings.height;

    if (!glfwInit()) {
        glfwTerminate();
        outLine("ERROR: ", "Failed to init GLFW");
        waitForKeyPress();
        return 1;
    }

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 5);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_REFRESH_RATE, settings.refreshRate);

    GLFWwindow* window = glfwCreateWindow(windowWidth, windowHeight, settings.title.c_str(), nullptr, nullptr);
    if (window == nullptr) {
        outLine("Failed to create GLFW window");
        glfwTerminate();
        return -1;
    }
    glfwMakeContextCurrent(window);
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);

    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        glfwTerminate();
        outLine("ERROR: ", "Failed to init GLEW");
        waitForKeyPress();
        return 1;
    }

    while (!glfwWindowShouldClose(window)) {
        if (glfwGetKey(window, GLFW_KEY_ESCAPE) == GLFW_PRESS)
            glfwSetWindowShouldClose(window, true);
        glfwGetWindowSize(window, &windowWidth, &windowHeight);
        const float currentFrame = static_cast<float>(glfwGetTime());
        deltaTime = currentFrame - lastFrame;
        lastFrame = currentFrame;
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwSwapBuffers(window);
        glfwPollEvents();
    }

    glfwTerminate();
    return 0;
}
