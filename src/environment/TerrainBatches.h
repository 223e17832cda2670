#pragma once

// How many terrain patches one draw call may carry. Mesa 22.3's llvmpipe corrupts a
// tessellated draw whose primitive generator emits more than 65,536 vertices (stretched walls,
// holes, frames of many seconds); a quad patch at level n emits at most (n + 1)^2 vertices,
// n being the level rounded up to the next even number with fractional-even spacing.
namespace terrain {

constexpr unsigned maxTessellatedVerticesPerDraw = 65536;

// Vertices one quad patch can emit when no level exceeds maxLevel.
unsigned maxVerticesPerPatch(float maxLevel);

// The largest power of two (so batches divide the grid evenly) of patches whose worst case
// stays within the limit; at least 1.
unsigned patchesPerDraw(float maxLevel);

} // namespace terrain
