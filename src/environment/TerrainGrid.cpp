/*
 * Lays out the flat patch grid and maps world points back to heightmap pixels. Both directions
 * take the same extents and centre the map on the origin, so a query lands on the pixel under the
 * matching grid texture coordinate.
 */
#include "environment/TerrainGrid.h"

#include <cmath>

namespace terrain {
namespace {

// Into [0, 1]; NaN becomes 0 (a comparison with NaN is false).
float unitClamp(float value)
{
    const float low = value > 0.0f ? value : 0.0f;
    return low < 1.0f ? low : 1.0f;
}

int pixelOf(float coordinate, int extent, int pixels)
{
    if (extent <= 0 || pixels <= 0)
        return 0;
    const float w = static_cast<float>(extent);
    // For an extent of 512 and 1024 pixels, x = 0 gives 0.5 and index 512. Clamping comes before
    // the cast because converting an out-of-range float or NaN to int is undefined.
    const float unit = unitClamp((w * 0.5f + coordinate) / w);
    const int index = static_cast<int>(unit * static_cast<float>(pixels));
    // A coordinate on the far edge gives exactly pixels, one past the end, hence the cap.
    return index < pixels - 1 ? index : pixels - 1;
}

} // namespace

int worldExtent(int pixels, float pixelScale)
{
    return static_cast<int>(static_cast<float>(pixels) * pixelScale);
}

std::vector<float> buildPatchGrid(int worldWidth, int worldDepth, unsigned resolution)
{
    std::vector<float> points;
    points.reserve(static_cast<std::size_t>(resolution) * resolution * 4 * floatsPerControlPoint);
    const float r = static_cast<float>(resolution);
    auto append = [&](unsigned a, unsigned b) {
        // The products are whole numbers before the division, as the height query expects.
        points.push_back(static_cast<float>(worldWidth * static_cast<int>(a)) / r - static_cast<float>(worldWidth) * 0.5f);
        points.push_back(0.0f);
        points.push_back(static_cast<float>(worldDepth * static_cast<int>(b)) / r - static_cast<float>(worldDepth) * 0.5f);
        points.push_back(static_cast<float>(a) / r);
        points.push_back(static_cast<float>(b) / r);
    };
    for (unsigned i = 0; i < resolution; ++i) {
        for (unsigned j = 0; j < resolution; ++j) {
            // Neighbouring patches repeat their shared corners, computed from the same whole
            // numbers, so their edges match exactly.
            append(i, j);
            append(i + 1, j);
            append(i, j + 1);
            append(i + 1, j + 1);
        }
    }
    return points;
}

PixelIndex heightPixelAt(int worldWidth, int worldDepth, int mapWidth, int mapHeight, float x, float z)
{
    return {pixelOf(x, worldWidth, mapWidth), pixelOf(z, worldDepth, mapHeight)};
}

} // namespace terrain
