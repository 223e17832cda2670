#pragma once

#include "render/ShadowMaps.h"

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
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

// Both maps as stored, layer after layer, for comparing texel for texel.
struct MapTexels {
    std::vector<std::uint32_t> sun;
    std::vector<std::uint32_t> lamp;
};

inline MapTexels readMaps(const ShadowMaps& maps)
{
    MapTexels texels;
    texels.sun.resize(static_cast<std::size_t>(maps.shadowWidth) * static_cast<std::size_t>(maps.shadowHeight));
    texels.lamp.resize(
        static_cast<std::size_t>(maps.pointShadowSize) * static_cast<std::size_t>(maps.pointShadowSize) * 6);
    // llvmpipe reads a texture whose last writer was a clear alone without waiting for it.
    glFinish();
    glGetTextureImage(maps.depthMap, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
        static_cast<GLsizei>(texels.sun.size() * sizeof(std::uint32_t)), texels.sun.data());
    glGetTextureImage(maps.depthCubeMap, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
        static_cast<GLsizei>(texels.lamp.size() * sizeof(std::uint32_t)), texels.lamp.data());
    return texels;
}

} // namespace shadowfixtures
