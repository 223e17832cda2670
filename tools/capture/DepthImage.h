#pragma once

#include <vector>

// A grey image, rows top first, one byte a pixel.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// A square depth image (rows bottom first, as OpenGL reads them) made legible: shrunk to
// outSide x outSide, each pixel keeping the nearest depth of the texels it covers (so thin
// casters stay), turned upright, and stretched so the depths drawn run from black (nearest) to
// grey 224 (farthest) while texels nothing was drawn into (depth 1, cleared) are white. Both
// shadow maps already hold linear depths (the sun's is orthographic, the lamp's stores
// distance / far plane), so the stretch is all they need. GL-free.
GreyImage depthToGrey(const std::vector<float>& depth, int side, int outSide);

// The grey of the farthest depth drawn; white (255) is kept for texels nothing covered.
constexpr unsigned char farthestDrawnGrey = 224;
