#pragma once

#include <GL/glew.h>

#include <vector>

// Depth maps of known content for tests of the lit programs, which sample the sun's map and the
// lamp's cube.
namespace shadowfixtures {

// A square depth map of these depths (size x size, first row first); beyond its edge, far.
inline GLuint depthTexture2D(int size, const std::vector<float>& depths)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const GLfloat border[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    return texture;
}

// A sun's map with nothing drawn in it.
inline GLuint emptySunMap() { return depthTexture2D(16, std::vector<float>(16 * 16, 1.0f)); }

// A depth cube map with nothing drawn in it: every direction is lit up to the far plane.
inline GLuint emptyCubeMap()
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    const std::vector<float> far(8 * 8, 1.0f);
    for (int face = 0; face < 6; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0, GL_DEPTH_COMPONENT, 8, 8, 0,
            GL_DEPTH_COMPONENT, GL_FLOAT, far.data());
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

} // namespace shadowfixtures
