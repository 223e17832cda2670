/*
 * Checks the OpenGL context and window shared by the GL tests. One test asks the driver and GLFW
 * what was created, the other clears the window's own framebuffer and reads a pixel back.
 */
#include "gpu/HiddenGLWindow.h"

#include "support/GLTestEnvironment.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <array>

namespace {

using HiddenGLWindowGL = gltest::GLTest;

// The GL test programs draw into the helper's window (256 x 256, debug context): what it asks
// for is what the capture tool and the benches get.
TEST_F(HiddenGLWindowGL, GivesAHiddenCoreContextOfTheRequestedVersionAndSize)
{
    GLint major = 0;
    GLint minor = 0;
    GLint profile = 0;
    GLint flags = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    EXPECT_EQ(major, 4);
    // A driver may hand out a newer 4.x context than the one asked for, so the minor version is a
    // lower bound.
    EXPECT_GE(minor, 5);
    EXPECT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);
    EXPECT_NE(flags & GL_CONTEXT_FLAG_DEBUG_BIT, 0);
    EXPECT_EQ(glfwGetWindowAttrib(gltest::window(), GLFW_VISIBLE), GLFW_FALSE);

    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(gltest::window(), &width, &height);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 256);
}

TEST_F(HiddenGLWindowGL, DrawsIntoItsDefaultFramebuffer)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 256, 256);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::array<unsigned char, 4> pixel {};
    // Reads the corner farthest from the origin: pixel 255, 255 is green only if the framebuffer
    // really reaches 256 in both directions.
    glReadPixels(255, 255, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    EXPECT_EQ(pixel, (std::array<unsigned char, 4> {0, 255, 0, 255}));
}

} // namespace
