#pragma once

#include "gpu/Texture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>

// Loads a texture on unit 0 and returns what it printed.
inline std::string loadCapturing(Texture& texture, const std::string& path)
{
    glActiveTexture(GL_TEXTURE0);
    testing::internal::CaptureStdout();
    texture.load(path.c_str());
    return testing::internal::GetCapturedStdout();
}

// A parameter of one level of the texture bound to GL_TEXTURE_2D.
inline GLint levelParameter(GLint level, GLenum name)
{
    GLint value = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
    return value;
}
