#pragma once

#include "render/ShadowMaps.h"

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <string>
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

// Width and height of each image of a map: the sun's one, or the cube's six faces in GL order.
struct ImageSide {
    GLint width = 0;
    GLint height = 0;
};

inline std::vector<ImageSide> imageSides(GLuint texture, GLenum target)
{
    std::vector<ImageSide> sides;
    GLint bound = 0;
    glGetIntegerv(target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_BINDING_CUBE_MAP : GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(target, texture);
    const int images = target == GL_TEXTURE_CUBE_MAP ? 6 : 1;
    for (int i = 0; i < images; ++i) {
        const GLenum image = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(i)
                                                           : target;
        ImageSide side;
        glGetTexLevelParameteriv(image, 0, GL_TEXTURE_WIDTH, &side.width);
        glGetTexLevelParameteriv(image, 0, GL_TEXTURE_HEIGHT, &side.height);
        sides.push_back(side);
    }
    glBindTexture(target, static_cast<GLuint>(bound));
    return sides;
}

// Every image of the sun's map and of the cube found at the sides asked for, as a failure message.
inline std::string sideErrors(const ShadowMaps& maps, int sunSide, int lampSide)
{
    std::string errors;
    const auto check = [&errors](const std::vector<ImageSide>& sides, int side, const char* what) {
        for (std::size_t i = 0; i < sides.size(); ++i)
            if (sides[i].width != side || sides[i].height != side)
                errors += std::string(what) + " image " + std::to_string(i) + " is " + std::to_string(sides[i].width)
                    + " x " + std::to_string(sides[i].height) + ", not " + std::to_string(side) + "; ";
    };
    check(imageSides(maps.depthMap, GL_TEXTURE_2D), sunSide, "sun");
    check(imageSides(maps.depthCubeMap, GL_TEXTURE_CUBE_MAP), lampSide, "cube");
    if (maps.shadowWidth != sunSide || maps.shadowHeight != sunSide || maps.pointShadowSize != lampSide)
        errors += "the maps' fields are " + std::to_string(maps.shadowWidth) + " x " + std::to_string(maps.shadowHeight)
            + " and " + std::to_string(maps.pointShadowSize);
    return errors;
}

} // namespace shadowfixtures
