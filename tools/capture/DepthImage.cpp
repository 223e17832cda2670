/*
 * Turns a square depth buffer into a small grey picture in three steps: shrink it by minimum, find
 * the range of the depths drawn, then map them to bytes while flipping the rows.
 */
#include "DepthImage.h"

#include <algorithm>
#include <cstddef>

GreyImage depthToGrey(const std::vector<float>& depth, int side, int outSide)
{
    GreyImage image;
    // Bad sizes or too few depths give an image of width 0, before anything is indexed.
    if (side <= 0 || outSide <= 0 || depth.size() < static_cast<size_t>(side) * static_cast<size_t>(side))
        return image;
    outSide = std::min(outSide, side);
    std::vector<float> shrunk(static_cast<size_t>(outSide) * static_cast<size_t>(outSide), 1.0f);
    for (int y = 0; y < outSide; ++y) {
        // With side 2048 and outSide 800, output row 1 covers source rows 2 to 4: 2048 / 800 gives
        // 2, and 4096 / 800 gives 5 as the exclusive end.
        const int y0 = static_cast<int>(static_cast<long long>(y) * side / outSide);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * side / outSide));
        for (int x = 0; x < outSide; ++x) {
            const int x0 = static_cast<int>(static_cast<long long>(x) * side / outSide);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * side / outSide));
            float nearest = 1.0f;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    nearest = std::min(nearest, depth[static_cast<size_t>(sy) * side + sx]);
            shrunk[static_cast<size_t>(y) * outSide + x] = nearest;
        }
    }
    float low = 1.0f;
    float high = 0.0f;
    for (float d : shrunk) {
        // Cleared texels would pull high up to 1 and squeeze the drawn depths together.
        if (d >= 1.0f)
            continue;
        low = std::min(low, d);
        high = std::max(high, d);
    }
    image.width = outSide;
    image.height = outSide;
    image.pixels.resize(shrunk.size());
    for (int y = 0; y < outSide; ++y) {
        // OpenGL's first row is the bottom one; images start at the top.
        const size_t from = static_cast<size_t>(outSide - 1 - y) * outSide;
        for (int x = 0; x < outSide; ++x) {
            const float d = shrunk[from + x];
            unsigned char grey = 255;
            if (d < 1.0f) {
                // With low 0.2 and high 0.6, depth 0.4 gives t = 0.5 and grey 112. When all drawn
                // depths are equal, t is 0 (black) instead of a division by zero.
                const float t = high > low ? (std::max(d, low) - low) / (high - low) : 0.0f;
                grey = static_cast<unsigned char>(t * farthestDrawnGrey + 0.5f);
            }
            image.pixels[static_cast<size_t>(y) * outSide + x] = grey;
        }
    }
    return image;
}
