#include "model/gltf/GltfTextureTransform.h"

#include <cmath>

namespace gltf {

glm::vec2 applyTextureTransform(const TextureTransform& transform, glm::vec2 uv)
{
    const glm::vec2 scaled = uv * transform.scale;
    const float c = std::cos(transform.rotation);
    const float s = std::sin(transform.rotation);
    // The extension's matrix, columns (cos, sin) and (-sin, cos): counter-clockwise in uv.
    const glm::vec2 turned(c * scaled.x - s * scaled.y, s * scaled.x + c * scaled.y);
    return turned + transform.offset;
}

} // namespace gltf
