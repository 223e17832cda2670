#pragma once

#include "Image.h"

namespace assetgen {

// The ground: 1024 x 1024 grey pixels over a 512 x 512 world (0.5 world units per pixel,
// column 0 at x = -256, row 0 at z = -256; height = value / 255 * 100 - 100).
struct HeightmapLayout {
    static constexpr int size = 1024;
    static constexpr float worldSize = 512.0f;
    static constexpr int plateauValue = 40;
    static constexpr float townX = 0.0f;
    static constexpr float townZ = 20.0f;
    static constexpr float plateauRadius = 78.0f; // flat out to here (world units from the town)
    static constexpr float hillsEnd = 150.0f;     // rolling hills fully grown
};

// Height value (0..255 as float, before rounding) at a world point.
float heightValueAt(float x, float z);
Image makeHeightmap();

// World height that the viewer derives from a stored pixel, and the pixel the viewer reads
// for a world point (nearest pixel, clamped to the map).
float heightFromValue(int value);
float groundHeight(const Image& heightmap, float x, float z);

} // namespace assetgen
