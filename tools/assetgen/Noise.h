#pragma once

#include <cstdint>

namespace assetgen {

// Deterministic lattice noise. Every function is a pure function of its arguments, so the
// generated files are the same on every run. "Periodic" variants wrap the lattice with the
// given period (in lattice cells), which makes textures tile.
std::uint32_t hash3(std::int32_t x, std::int32_t y, std::uint32_t seed);
float hashUnit(std::int32_t x, std::int32_t y, std::uint32_t seed); // [0, 1)

// Smooth value noise in [0, 1]; period <= 0 means no wrapping.
float valueNoise(float x, float y, int period, std::uint32_t seed);
// Sum of octaves, each twice the frequency (and period) of the previous one, normalised to [0, 1].
float fbm(float x, float y, int period, int octaves, std::uint32_t seed, float gain = 0.5f);
// Ridged multifractal-like sum in [0, 1]: sharp crests where the noise crosses its middle.
float ridged(float x, float y, int period, int octaves, std::uint32_t seed);

// Cellular (Worley) noise on a periodic grid: distance to the nearest feature point (in cells)
// and the id of that cell.
struct CellSample {
    float nearest = 0.0f;
    float second = 0.0f;
    std::uint32_t id = 0;
};
CellSample cellular(float x, float y, int period, std::uint32_t seed);

float smoothstep(float e0, float e1, float x);
float mix(float a, float b, float t);
float clamp01(float v);

} // namespace assetgen
