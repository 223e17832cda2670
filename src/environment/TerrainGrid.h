#pragma once

#include <vector>

// The terrain's flat grid and its height lookup, apart from any GL: control points of
// four-point patches centred on the origin in the x-z plane, and the heightmap pixel that
// holds a world point.
namespace terrain {

// Floats per control point: x, y, z, u, v.
constexpr unsigned floatsPerControlPoint = 5;

// World extent of a map side: pixels x scale, truncated toward zero.
int worldExtent(int pixels, float pixelScale);

// Control points of resolution x resolution patches, i outer and j inner, each patch the
// points (i, j), (i+1, j), (i, j+1), (i+1, j+1).
std::vector<float> buildPatchGrid(int worldWidth, int worldDepth, unsigned resolution);

struct PixelIndex {
    int column;
    int row;
};

// The heightmap pixel under world (x, z); points on or beyond an edge read the edge pixel.
// A map side of zero world extent (a map one pixel wide or none at all) reads index 0;
// NaN coordinates read index 0 as well.
PixelIndex heightPixelAt(int worldWidth, int worldDepth, int mapWidth, int mapHeight, float x, float z);

// A red value from 0 to 1 as a ground height from -100 to 0.
inline float heightFromSample(float sample) { return sample * 100.0f - 100.0f; }

} // namespace terrain
