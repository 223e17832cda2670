#pragma once

#include <glm/glm.hpp>

// KHR_texture_transform: a texture's coordinates moved, turned and scaled before sampling,
// applied here to the coordinates themselves. Pure arithmetic.
namespace gltf {

struct TextureTransform {
    glm::vec2 offset {0.0f};
    float rotation = 0.0f; // radians
    glm::vec2 scale {1.0f};

    bool isIdentity() const { return offset == glm::vec2(0.0f) && rotation == 0.0f && scale == glm::vec2(1.0f); }
    bool operator==(const TextureTransform& other) const
    {
        return offset == other.offset && rotation == other.rotation && scale == other.scale;
    }
};

// translation x rotation x scale, as the extension defines them (the rotation turns the
// coordinates counter-clockwise, the image clockwise).
glm::vec2 applyTextureTransform(const TextureTransform& transform, glm::vec2 uv);

} // namespace gltf
