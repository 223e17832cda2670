/*
 * Turns a procedural material into texture images. makeSurface evaluates the function at the texel
 * centres, writes the colours at once and gathers the heights, from which normalMapFromHeight then
 * derives the normals. The two passes cannot be merged, because a normal needs the heights of its
 * neighbours, including those across the border.
 */
#include "Surface.h"

#include <cmath>

namespace assetgen {

// `height` holds width * rows values row by row, and `channels` must be at least 3.
Image normalMapFromHeight(const std::vector<float>& height, int width, int rows, float strength, int channels)
{
    Image out(width, rows, channels);
    for (int y = 0; y < rows; ++y) {
        // Adding `rows` before the remainder keeps row 0 from giving -1; its upper neighbour is
        // the last row.
        const int ym = (y + rows - 1) % rows, yp = (y + 1) % rows;
        for (int x = 0; x < width; ++x) {
            const int xm = (x + width - 1) % width, xp = (x + 1) % width;
            // The neighbours are two texels apart, hence the half.
            const float dx = (height[std::size_t(y) * width + xp] - height[std::size_t(y) * width + xm]) * 0.5f * strength;
            const float dy = (height[std::size_t(yp) * width + x] - height[std::size_t(ym) * width + x]) * 0.5f * strength;
            float nx = -dx, ny = -dy, nz = 1.0f;
            const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= len; ny /= len; nz /= len;
            std::uint8_t* p = out.at(x, y);
            // Maps -1..1 to 0..1. Flat ground gives (0.5, 0.5, 1); a slope of 1 along x gives
            // about (0.15, 0.5, 0.85).
            p[0] = toByte(nx * 0.5f + 0.5f);
            p[1] = toByte(ny * 0.5f + 0.5f);
            p[2] = toByte(nz * 0.5f + 0.5f);
            if (channels > 3) p[3] = 255;
        }
    }
    return out;
}

SurfaceMaps makeSurface(int size, const SurfaceFunction& surface, float normalStrength, bool withEmission)
{
    SurfaceMaps maps;
    maps.diffuse = Image(size, size, 3);
    maps.specular = Image(size, size, 3);
    if (withEmission) maps.emission = Image(size, size, 3);
    std::vector<float> height(std::size_t(size) * size);

    auto rowsFrom = [&](int first, int step) {
        for (int y = first; y < size; y += step) {
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            for (int x = 0; x < size; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
                const SurfaceSample s = surface(u, v);
                maps.diffuse.setFloat(x, y, s.r, s.g, s.b);
                maps.specular.setFloat(x, y, s.specular);
                if (withEmission) maps.emission.setFloat(x, y, s.er, s.eg, s.eb);
                height[std::size_t(y) * size + x] = s.height;
            }
        }
    };
    rowsFrom(0, 1);
    // Slopes in texels: a full 0..1 height step across one texel is steep; scale by size so a
    // material looks the same at 512 and 1024.
    maps.normal = normalMapFromHeight(height, size, size, normalStrength * static_cast<float>(size) / 64.0f);
    return maps;
}

} // namespace assetgen
