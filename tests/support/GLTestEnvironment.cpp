/*
 * Keeps one hidden OpenGL window alive for the whole test program and turns driver errors into
 * test failures. The environment creates the window and installs a debug callback, which adds to a
 * shared counter. GLTest notes that counter before a test and compares it afterwards.
 */
#include "GLTestEnvironment.h"

#include "gpu/HiddenGLWindow.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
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
        // Copied, because the driver's text need not outlive the callback.
        lastErrorText = message;
        std::fprintf(stderr, "GL error: %s\n", message);
    }
}

class ContextEnvironment : public ::testing::Environment {
    std::unique_ptr<HiddenGLWindow> context;

public:
    void SetUp() override
    {
        context = std::make_unique<HiddenGLWindow>(256, 256, "gl tests", true);
        if (!context->ok()) {
            std::fprintf(stderr, "GL tests need an OpenGL 4.5 core context (run them under Xvfb): %s\n",
                context->error().c_str());
            // Ends the program, since no GL test can run without a context.
            std::exit(1);
        }
        contextWindow = context->handle();
        glEnable(GL_DEBUG_OUTPUT);
        // Makes the callback run inside the GL call that caused the message, so an error is
        // counted during the right test.
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(onDebugMessage, nullptr);
    }

    void TearDown() override
    {
        // Cleared first, so window() never returns a destroyed window.
        contextWindow = nullptr;
        context.reset();
    }
};

} // namespace

GLFWwindow* window() { return contextWindow; }
int errorCount() { return debugErrors; }
const char* lastError() { return lastErrorText.c_str(); }

// A baseline rather than a reset, so earlier errors do not fail this test. A fixture that
// overrides SetUp or TearDown must call these.
void GLTest::SetUp() { errorsBefore = debugErrors; }

void GLTest::TearDown()
{
    EXPECT_EQ(debugErrors, errorsBefore) << "GL errors while the test ran; last: " << lastErrorText;
}

// Registered from GLTestMain.cpp.
::testing::Environment* makeContextEnvironment() { return new ContextEnvironment; }

} // namespace gltest
