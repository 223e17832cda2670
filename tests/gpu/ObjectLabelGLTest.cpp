#include "gpu/ObjectLabel.h"

#include "support/GLTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ObjectLabelGL = gltest::GLTest;

std::string textureLabel(GLuint texture)
{
    std::string text(4096, '\0');
    GLsizei length = 0;
    glGetObjectLabel(GL_TEXTURE, texture, static_cast<GLsizei>(text.size()), &length, text.data());
    return text.substr(0, static_cast<size_t>(length));
}

// A texture path can be longer than the driver's label limit: the label is cut, not refused.
TEST_F(ObjectLabelGL, LabelsAreReadBackAndLongOnesCutToTheDriversLimit)
{
    GLint maxLength = 0;
    glGetIntegerv(GL_MAX_LABEL_LENGTH, &maxLength);
    ASSERT_GE(maxLength, 256);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);

    labelObject(GL_TEXTURE, texture, "assets/textures/rock.png");
    EXPECT_EQ(textureLabel(texture), "assets/textures/rock.png");

    const std::string longPath = "assets/" + std::string(static_cast<size_t>(maxLength) + 40, 'x') + ".png";
    labelObject(GL_TEXTURE, texture, longPath);
    EXPECT_EQ(textureLabel(texture), longPath.substr(0, static_cast<size_t>(maxLength) - 1));

    labelObject(GL_TEXTURE, 0, "nothing"); // no object: no call, so no error for the fixture to count
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
}

} // namespace
