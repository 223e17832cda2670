#pragma once

#include "Surface.h"

#include <glm/vec3.hpp>

namespace assetgen {

// Procedural surfaces; every one tiles over u, v in [0, 1).
namespace surfaces {

SurfaceFunction plaster(const glm::vec3& colour, std::uint32_t seed);
// Stone blocks in courses with mortar; `rows` courses and `perRow` blocks per course.
SurfaceFunction stoneBlocks(const glm::vec3& colour, int rows, int perRow, std::uint32_t seed);
SurfaceFunction bricks(const glm::vec3& colour, std::uint32_t seed);
SurfaceFunction roofTiles(const glm::vec3& colour, int rows, int perRow, std::uint32_t seed);
// Planks running along v (vertical boards) with grain and nail heads.
SurfaceFunction planks(const glm::vec3& colour, int boards, std::uint32_t seed);
SurfaceFunction woodGrain(const glm::vec3& colour, std::uint32_t seed);
// A window: frame, mullions and glass panes; `lit` panes glow warm.
SurfaceFunction window(bool lit, std::uint32_t seed);
SurfaceFunction cobbles(std::uint32_t seed);
SurfaceFunction metal(const glm::vec3& colour, float rust, std::uint32_t seed);
SurfaceFunction cloth(const glm::vec3& colour, int threads, std::uint32_t seed);
SurfaceFunction leather(const glm::vec3& colour, std::uint32_t seed);
SurfaceFunction water(std::uint32_t seed);
SurfaceFunction lampGlass();
SurfaceFunction signBoard(std::uint32_t seed);
SurfaceFunction skin(const glm::vec3& colour, std::uint32_t seed);
SurfaceFunction hair(const glm::vec3& colour, std::uint32_t seed);
SurfaceFunction rope(std::uint32_t seed);

// Several surfaces side by side in one texture: cell (c, r) of a columns x rows grid, each
// surface seeing its own u, v in [0, 1) (so tileable surfaces tile inside their cell).
struct AtlasEntry {
    int column;
    int row;
    SurfaceFunction surface;
};
SurfaceFunction atlas(int columns, int rows, std::vector<AtlasEntry> entries);

} // namespace surfaces

} // namespace assetgen
