/*
 * Looks up a pixel's first channel in row-major storage: with width 4 and 3 channels, pixel (1, 2)
 * starts at byte (2 * 4 + 1) * 3 = 27.
 */
#include "gpu/PixelValue.h"

#include <cstddef>

float pixelValueAt(const unsigned char* pixels, int width, int height, int channels, int x, int y)
{
    if (pixels == nullptr || channels < 1 || x < 0 || x >= width || y < 0 || y >= height)
        return 0.0f;
    // size_t: a large image must not overflow the index.
    const std::size_t index = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x))
        * static_cast<std::size_t>(channels);
    return static_cast<float>(pixels[index]) / 255.0f;
}
