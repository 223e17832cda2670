#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// uv: u to the right, v down the image (0 = first row), as the texture is stored.
struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    std::array<int, 4> joints{{-1, -1, -1, -1}};
    std::array<float, 4> weights{{0.0f, 0.0f, 0.0f, 0.0f}};
};

// The triangles of one material.
struct MeshPart {
    std::string material;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;

    std::size_t triangleCount() const { return indices.size() / 3; }
};

// A rectangle of the texture that a piece of geometry maps into (atlases use sub-rectangles).
struct UvRegion {
    glm::vec2 origin{0.0f};
    glm::vec2 size{1.0f};
};

UvRegion atlasCell(int column, int row, int columns, int rows, float insetTexels = 3.0f, int textureSize = 1024);

glm::vec3 lowestPoint(const std::vector<MeshPart>& parts);
glm::vec3 boundsMin(const std::vector<MeshPart>& parts);
glm::vec3 boundsMax(const std::vector<MeshPart>& parts);
std::size_t triangleCount(const std::vector<MeshPart>& parts);

} // namespace assetgen
