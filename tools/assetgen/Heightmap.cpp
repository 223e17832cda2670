/*
 * Computes terrain heights from layered noise, stores them as one byte per pixel and reads them
 * back as ground heights. makeHeightmap samples heightValueAt at each pixel's centre; groundHeight
 * looks up the single pixel that contains the point and does not interpolate, so its result
 * changes in steps.
 */
#include "Heightmap.h"

#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

float heightValueAt(float x, float z)
{
    const float dx = x - HeightmapLayout::townX, dz = z - HeightmapLayout::townZ;
    const float d = std::sqrt(dx * dx + dz * dz);
    // Rolling hills ring the plateau; they grow in smoothly so there is no step at its edge.
    const float hillWeight = smoothstep(HeightmapLayout::plateauRadius, HeightmapLayout::hillsEnd, d);
    const float hills = fbm(x / 70.0f + 3.1f, z / 70.0f + 7.3f, 0, 4, 11u) * 1.25f - 0.35f;
    // Mountains rise toward the map's borders (a blend of round and square distance, so the
    // corners are not left low).
    const float edge = std::max(std::fabs(x), std::fabs(z));
    const float dm = 0.5f * (d + edge);
    const float mountainWeight = smoothstep(150.0f, 250.0f, dm);
    // Domain-warped noise gives winding ridges instead of round blobs.
    const float wx = x + 40.0f * (fbm(x / 120.0f, z / 120.0f, 0, 2, 31u) - 0.5f);
    const float wz = z + 40.0f * (fbm(x / 120.0f + 9.0f, z / 120.0f, 0, 2, 37u) - 0.5f);
    // Noise at 0.5 gives the crest value 1, and noise at 0 or 1 gives 0.
    const float ridge = 1.0f - std::fabs(fbm(wx / 110.0f, wz / 110.0f, 0, 4, 23u) * 2.0f - 1.0f);
    const float massif = fbm(wx / 170.0f, wz / 170.0f, 0, 3, 29u);
    const float detail = fbm(wx / 18.0f, wz / 18.0f, 0, 4, 41u);
    const float mountains = 50.0f + 200.0f * clamp01(0.55f * ridge * ridge + 0.5f * massif - 0.1f) + 25.0f * detail;
    float value = static_cast<float>(HeightmapLayout::plateauValue) + hillWeight * hills * 42.0f;
    // Taking the larger value keeps mountains from cutting into hills, and the weight is 0 up to a
    // blended distance of 150.
    value = mix(value, std::max(value, mountains), mountainWeight);
    // The clamp keeps the rounded value within a byte for makeHeightmap.
    return std::min(255.0f, std::max(0.0f, value));
}

Image makeHeightmap()
{
    const int n = HeightmapLayout::size;
    Image image(n, n, 1);
    const float pixel = HeightmapLayout::worldSize / static_cast<float>(n);
    for (int row = 0; row < n; ++row) {
        const float z = -HeightmapLayout::worldSize * 0.5f + (static_cast<float>(row) + 0.5f) * pixel;
        for (int col = 0; col < n; ++col) {
            const float x = -HeightmapLayout::worldSize * 0.5f + (static_cast<float>(col) + 0.5f) * pixel;
            image.at(col, row)[0] = static_cast<std::uint8_t>(std::lround(heightValueAt(x, z)));
        }
    }
    return image;
}

// Maps 0 to -100 and 255 to 0, so 51 becomes -80.
float heightFromValue(int value)
{
    return static_cast<float>(value) / 255.0f * 100.0f - 100.0f;
}

float groundHeight(const Image& heightmap, float x, float z)
{
    // The map covers half as many world units as it has pixels, centred on the origin. With a
    // width of 1024, w is 512, x = -256 gives column 0 and x = 0 gives column 512. Points outside
    // use the border pixel.
    const float w = std::trunc(static_cast<float>(heightmap.width) * 0.5f);
    const float d = std::trunc(static_cast<float>(heightmap.height) * 0.5f);
    const float u = std::min(1.0f, std::max(0.0f, (w * 0.5f + x) / w));
    const float v = std::min(1.0f, std::max(0.0f, (d * 0.5f + z) / d));
    const int col = std::min(static_cast<int>(u * static_cast<float>(heightmap.width)), heightmap.width - 1);
    const int row = std::min(static_cast<int>(v * static_cast<float>(heightmap.height)), heightmap.height - 1);
    return static_cast<float>(heightmap.at(col, row)[0]) / 255.0f * 100.0f - 100.0f;
}

} // namespace assetgen
