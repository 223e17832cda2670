#pragma once

#include "Image.h"

#include <functional>

namespace assetgen {

// What a procedural material gives at one texel: colour, specular strength, relief height
// (0..1, the normal map is derived from it) and emitted light.
struct SurfaceSample {
    float r = 0.5f, g = 0.5f, b = 0.5f;
    float specular = 0.1f;
    float height = 0.5f;
    float er = 0.0f, eg = 0.0f, eb = 0.0f;
};

// u, v in [0, 1): u along the image row, v down the image (row / height).
using SurfaceFunction = std::function<SurfaceSample(float u, float v)>;

struct SurfaceMaps {
    Image diffuse;  // RGB
    Image specular; // RGB grey
    Image normal;   // RGB tangent-space normal
    Image emission; // RGB; empty unless requested
};

// Normal map of a height field (wrapping at the borders, so tileable heights give tileable
// normals). `strength` scales the slopes; x follows the columns, y follows the rows.
Image normalMapFromHeight(const std::vector<float>& height, int width, int rows, float strength, int channels = 3);

// Evaluates `surface` at every texel centre.
SurfaceMaps makeSurface(int size, const SurfaceFunction& surface, float normalStrength, bool withEmission);

} // namespace assetgen
