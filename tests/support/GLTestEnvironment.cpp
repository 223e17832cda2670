#include "GLTestEnvironment.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace gltest {
namespace {

GLFWwindow* contextWindow = nullptr;
int debugErrors = 0;
std::string lastErrorText;

// Compile failures also arrive as debug errors from the shader compiler; the tests that
// provoke them check the program's own report instead, so only API errors count here.
void GLAPIENTRY onDebugMessage(GLenum source, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message, const void*)
{
    if (type == GL_DEBUG_TYPE_ERROR && source != GL_DEBUG_SOURCE_SHADER_COMPILER) {
        ++debugErrors;
        lastErrorText = message;
        std::fprintf(stderr, "GL error: %s\n", message);
    }
}

class ContextEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!glfwInit()) {
            std::fprintf(stderr, "GL tests need an X display (run them under Xvfb)\n");
            std::exit(1);
        }
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 5);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        contextWindow = glfwCreateWindow(256, 256, "gl tests", nullptr, nullptr);
        if (!contextWindow) {
            std::fprintf(stderr, "no OpenGL 4.5 core context could be created\n");
            std::exit(1);
        }
        glfwMakeContextCurrent(contextWindow);
        glewExperimental = GL_TRUE;
        if (glewInit() != GLEW_OK) {
            std::fprintf(stderr, "GLEW could not be initialised\n");
            std::exit(1);
        }
        glGetError(); // GLEW's probing may leave GL_INVALID_ENUM behind in a core context
        glEnable(GL_DEBUG_OUTPUT);
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(onDebugMessage, nullptr);
    }

    void TearDown() override
    {
        glfwDestroyWindow(contextWindow);
        contextWindow = nullptr;
        glfwTerminate();
    }
};

} // namespace

GLFWwindow* window() { return contextWindow; }
int errorCount() { return debugErrors; }
const char* lastError() { return lastErrorText.c_str(); }

void GLTest::SetUp() { errorsBefore = debugErrors; }

void GLTest::TearDown()
{
    EXPECT_EQ(debugErrors, errorsBefore) << "GL errors while the test ran; last: " << lastErrorText;
}

// Registered from GLTestMain.cpp.
::testing::Environment* makeContextEnvironment() { return new ContextEnvironment; }

} // namespace gltest
