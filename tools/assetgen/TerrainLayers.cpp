/*
 * Paints the ground layers from noise. One function per layer returns colour and height for a
 * point; makeTerrainLayer runs it over the image, stores the colours and converts the collected
 * heights to a normal map at the end. Both images have four channels.
 */
#include "TerrainLayers.h"

#include "Noise.h"
#include "Surface.h"

#include <cmath>
#include <vector>

namespace assetgen {

namespace {

struct Texel {
    float r, g, b, height;
};

// The cellular and grain noise use as many cells across the image as their period, so they wrap at
// the edge.
Texel rock(float u, float v)
{
    const CellSample cell = cellular(u * 10.0f, v * 10.0f, 10, 41u);
    // The two distances become equal on the border between cells, so the difference falls to 0
    // there and draws the cracks.
    const float crack = smoothstep(0.0f, 0.12f, cell.second - cell.nearest);
    const float grain = fbm(u * 64.0f, v * 64.0f, 64, 3, 43u);
    // Four cells across but sixteen down flatten the pattern into horizontal bands.
    const float strata = fbm(u * 4.0f, v * 16.0f, 4, 4, 47u);
    // The low byte of the cell's id gives each stone one brightness between 0.85 and 1.15.
    const float tone = 0.85f + 0.3f * static_cast<float>(cell.id & 0xFF) / 255.0f;
    const float shade = (0.32f + 0.22f * strata + 0.12f * grain) * tone * (0.45f + 0.55f * crack);
    Texel t;
    t.r = shade * 1.05f;
    t.g = shade * 0.98f;
    t.b = shade * 0.9f;
    t.height = crack * (0.55f + 0.3f * strata) + 0.15f * grain;
    return t;
}

Texel grass(float u, float v)
{
    const float patches = fbm(u * 6.0f, v * 6.0f, 6, 4, 51u);
    const float blades = valueNoise(u * 512.0f, v * 128.0f, 512, 53u);
    const float fine = fbm(u * 128.0f, v * 128.0f, 128, 2, 57u);
    // Dry patches raise red from 0.16 to 0.42 but green just from 0.36 to 0.42, which shifts the
    // colour to straw.
    const float dry = smoothstep(0.55f, 0.8f, patches);
    Texel t;
    t.r = mix(0.16f, 0.42f, dry) * (0.7f + 0.4f * blades) * (0.85f + 0.3f * fine);
    t.g = mix(0.36f, 0.42f, dry) * (0.7f + 0.4f * blades) * (0.85f + 0.3f * fine);
    t.b = mix(0.08f, 0.16f, dry) * (0.8f + 0.3f * fine);
    t.height = 0.6f * blades + 0.4f * fine;
    return t;
}

Texel snow(float u, float v)
{
    const float drifts = fbm(u * 5.0f, v * 5.0f, 5, 4, 61u);
    const float crust = fbm(u * 96.0f, v * 96.0f, 96, 2, 67u);
    // About 1.5 % of the points on a 1024 grid glint. The height leaves this out, so glints make
    // no bumps.
    const float sparkle = hashUnit(static_cast<int>(u * 1024.0f), static_cast<int>(v * 1024.0f), 71u) > 0.985f ? 0.06f : 0.0f;
    Texel t;
    const float base = 0.82f + 0.1f * drifts + 0.05f * crust + sparkle;
    t.r = base * 0.97f;
    t.g = base * 0.99f;
    // The base can reach 1.03, and times 1.04 that is 1.07, hence the limit.
    t.b = std::min(1.0f, base * 1.04f);
    t.height = 0.8f * drifts + 0.2f * crust;
    return t;
}

} // namespace

TerrainLayerImages makeTerrainLayer(TerrainLayer layer, int size)
{
    TerrainLayerImages images;
    images.diffuse = Image(size, size, 4);
    std::vector<float> height(std::size_t(size) * size);
    float strength = 1.0f;
    for (int y = 0; y < size; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            Texel t{};
            switch (layer) {
            // The strengths are meant for 1024 texels; the size factor below halves them at 512,
            // giving rock 12 instead of 24.
            case TerrainLayer::Rock: t = rock(u, v); strength = 24.0f; break;
            case TerrainLayer::Grass: t = grass(u, v); strength = 6.0f; break;
            case TerrainLayer::Snow: t = snow(u, v); strength = 5.0f; break;
            }
            images.diffuse.setFloat(x, y, t.r, t.g, t.b);
            height[std::size_t(y) * size + x] = t.height;
        }
    }
    images.normal = normalMapFromHeight(height, size, size, strength * static_cast<float>(size) / 1024.0f, 4);
    return images;
}

} // namespace assetgen
