/*
 * Computes repeatable noise from integer hashes, keeping no state between calls. valueNoise blends
 * the hashes of four grid corners, fbm and ridged add up octaves of it, and cellular places one
 * hashed point in each grid cell. Grid coordinates are wrapped by the period before hashing, which
 * makes the patterns tile.
 */
#include "Noise.h"

#include <cmath>

namespace assetgen {

namespace {

int wrap(int v, int period)
{
    if (period <= 0) return v;
    // In C++ the remainder takes the sign of v, so -1 with a period of 4 gives -1 and is raised to
    // 3.
    const int m = v % period;
    return m < 0 ? m + period : m;
}

float fade(float t)
{
    // Slope and curvature are zero at 0 and 1, so no creases show at cell borders.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

} // namespace

std::uint32_t hash3(std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float hashUnit(std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    // The upper 24 bits fit a float exactly, which keeps the result below 1.
    return static_cast<float>(hash3(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

float valueNoise(float x, float y, int period, std::uint32_t seed)
{
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const float tx = fade(x - fx);
    const float ty = fade(y - fy);
    // With a period of 4, x = 3.5 blends columns 3 and 0, closing the seam.
    const int x0 = wrap(ix, period), x1 = wrap(ix + 1, period);
    const int y0 = wrap(iy, period), y1 = wrap(iy + 1, period);
    const float a = hashUnit(x0, y0, seed), b = hashUnit(x1, y0, seed);
    const float c = hashUnit(x0, y1, seed), d = hashUnit(x1, y1, seed);
    return mix(mix(a, b, tx), mix(c, d, tx), ty);
}

float fbm(float x, float y, int period, int octaves, std::uint32_t seed, float gain)
{
    float sum = 0.0f, amp = 1.0f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * valueNoise(x, y, period, seed + 101u * static_cast<std::uint32_t>(o));
        norm += amp;
        amp *= gain;
        x *= 2.0f;
        y *= 2.0f;
        // The period doubles along with the coordinates, so each octave still tiles over the
        // caller's range.
        if (period > 0) period *= 2;
    }
    // At least one octave is needed, or this is 0 / 0.
    return sum / norm;
}

float ridged(float x, float y, int period, int octaves, std::uint32_t seed)
{
    float sum = 0.0f, amp = 1.0f, norm = 0.0f, weight = 1.0f;
    for (int o = 0; o < octaves; ++o) {
        // Noise of 0.5 gives the crest value 1; 0 and 1 give 0.
        float n = 1.0f - std::fabs(valueNoise(x, y, period, seed + 131u * static_cast<std::uint32_t>(o)) * 2.0f - 1.0f);
        n *= n;
        sum += amp * n * weight;
        norm += amp;
        // Finer octaves show only where the previous one was near a crest.
        weight = clamp01(n * 1.5f);
        amp *= 0.5f;
        x *= 2.0f;
        y *= 2.0f;
        if (period > 0) period *= 2;
    }
    return clamp01(sum / norm * 1.4f);
}

CellSample cellular(float x, float y, int period, std::uint32_t seed)
{
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    CellSample s;
    s.nearest = 1e9f;
    s.second = 1e9f;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int cx = ix + dx, cy = iy + dy;
            const int wx = wrap(cx, period), wy = wrap(cy, period);
            // The hash uses the wrapped cell but the position the unwrapped one, so distances stay
            // right across the border.
            const float px = static_cast<float>(cx) + hashUnit(wx, wy, seed);
            const float py = static_cast<float>(cy) + hashUnit(wx, wy, seed + 7u);
            const float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < s.nearest) {
                // The old nearest must move to second before it is replaced.
                s.second = s.nearest;
                s.nearest = d;
                s.id = hash3(wx, wy, seed + 13u);
            } else if (d < s.second) {
                s.second = d;
            }
        }
    }
    return s;
}

float smoothstep(float e0, float e1, float x)
{
    // The edges must differ. Passing the larger edge first gives a falling curve.
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

float mix(float a, float b, float t)
{
    return a + (b - a) * t;
}

float clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

} // namespace assetgen
