/*
 * Computes the texture rectangle of an atlas cell and measures lists of mesh parts by scanning
 * their vertices or adding up their index counts.
 */
#include "Mesh.h"

#include <glm/common.hpp>

#include <algorithm>
#include <limits>

namespace assetgen {

UvRegion atlasCell(int column, int row, int columns, int rows, float insetTexels, int textureSize)
{
    // Texels become a fraction of the texture, taken off each side so filtering doesn't pick up
    // the neighbouring cell. With 2 columns, 3 texels and 1024, u size is 0.5 - 2 * 0.0029 =
    // 0.494.
    const float inset = insetTexels / static_cast<float>(textureSize);
    UvRegion r;
    r.origin = glm::vec2(static_cast<float>(column) / columns + inset, static_cast<float>(row) / rows + inset);
    r.size = glm::vec2(1.0f / columns - 2.0f * inset, 1.0f / rows - 2.0f * inset);
    return r;
}

glm::vec3 boundsMin(const std::vector<MeshPart>& parts)
{
    glm::vec3 m(std::numeric_limits<float>::max());
    for (const MeshPart& p : parts)
        for (const MeshVertex& v : p.vertices) m = glm::min(m, v.position);
    return m;
}

glm::vec3 boundsMax(const std::vector<MeshPart>& parts)
{
    glm::vec3 m(-std::numeric_limits<float>::max());
    for (const MeshPart& p : parts)
        for (const MeshVertex& v : p.vertices) m = glm::max(m, v.position);
    return m;
}

glm::vec3 lowestPoint(const std::vector<MeshPart>& parts)
{
    // Without vertices, y stays at the largest float. Among equally low vertices the first one
    // wins.
    glm::vec3 best(0.0f, std::numeric_limits<float>::max(), 0.0f);
    for (const MeshPart& p : parts)
        for (const MeshVertex& v : p.vertices)
            if (v.position.y < best.y) best = v.position;
    return best;
}

std::size_t triangleCount(const std::vector<MeshPart>& parts)
{
    std::size_t n = 0;
    for (const MeshPart& p : parts) n += p.triangleCount();
    return n;
}

} // namespace assetgen
