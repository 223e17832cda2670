#include "gpu/AlphaCoverage.h"

#include <cstddef>

bool hasTexelBelowAlpha(const unsigned char* pixels, int width, int height, int channels, float cut)
{
    if (pixels == nullptr || width <= 0 || height <= 0 || (channels != 2 && channels != 4))
        return false;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::size_t stride = static_cast<std::size_t>(channels);
    const unsigned char* alpha = pixels + stride - 1;
    for (std::size_t i = 0; i < count; ++i, alpha += stride) {
        // As the sampler turns the byte into a float: a byte of 25 is 0.098, 26 is 0.102.
        if (static_cast<float>(*alpha) / 255.0f < cut)
            return true;
    }
    return false;
}
