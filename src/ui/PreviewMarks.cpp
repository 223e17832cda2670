/*
 * Gathers the regions a shadow redraw cleared and scales them from map texels to preview pixels.
 */
#include "ui/PreviewMarks.h"

#include "render/ShadowRedraw.h"

#include <algorithm>

PreviewMarks previewMarks(const shadow::ShadowRedraw& redraw, int sunMapSize, int cubeFaceSize, int face)
{
    PreviewMarks marks;
    marks.sunMapSize = sunMapSize;
    marks.cubeFaceSize = cubeFaceSize;
    const shadow::MapRedraw& sun = redraw.directional();
    if (sun.whole)
        marks.sun = {shadow::wholeImage(sunMapSize)};
    else
        marks.sun = sun.regions;
    // Unless the whole cube was redrawn, a face index out of range leaves the mark empty.
    const shadow::MapRedraw& cube = redraw.cube();
    if (cube.whole)
        marks.face = shadow::wholeImage(cubeFaceSize);
    else if (face >= 0 && static_cast<size_t>(face) < cube.regions.size())
        marks.face = cube.regions[static_cast<size_t>(face)];
    return marks;
}

shadow::TexelRect rectOnImage(const shadow::TexelRect& rect, int mapSize, int imageSize)
{
    if (rect.empty() || mapSize <= 0 || imageSize <= 0)
        return shadow::TexelRect();
    // Multiplied in 64 bits so large maps cannot overflow, then rounded down.
    const auto down = [&](int texel) {
        return static_cast<int>(static_cast<long long>(std::clamp(texel, 0, mapSize)) * imageSize / mapSize);
    };
    // Rounds up: on a 256 image of a 2048 map, texels 5 to 6 become pixels 0 to 1.
    const auto up = [&](int texel) {
        const long long scaled = static_cast<long long>(std::clamp(texel, 0, mapSize)) * imageSize;
        return static_cast<int>((scaled + mapSize - 1) / mapSize);
    };
    shadow::TexelRect out {down(rect.x0), down(rect.y0), up(rect.x1), up(rect.y1)};
    return out;
}
