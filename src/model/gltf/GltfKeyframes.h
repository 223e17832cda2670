#pragma once

#include <cstddef>
#include <vector>

// glTF's three ways between animation keys turned into keys a linear (or, for rotations,
// spherical) sampler reproduces: LINEAR as it is, STEP as two keys per step (the value held
// up to the next key's time, then the next value at that same time), CUBICSPLINE sampled at a
// fixed rate between its keys (rotations normalised). Pure arithmetic.
namespace gltf {

enum class Interpolation { Linear, Step, CubicSpline };

Interpolation interpolationNamed(const char* name);

// Keys of `width` floats each, in time order.
struct SampledTrack {
    std::vector<float> times;
    std::vector<float> values; // times.size() x width
};

// The most keys one track is resampled to: a long cubic clip is sampled more coarsely.
constexpr std::size_t maxResampledKeys = std::size_t(1) << 18;
constexpr float cubicSampleRate = 60.0f;

// times: the sampler's input; values: its output (for CUBICSPLINE, in-tangent, value and
// out-tangent per key). False when the counts do not match or a time is not a number or goes
// back. The result starts at time 0 (the first value held until the first key) so a player
// starting at 0 never blends before it.
bool resampleTrack(const std::vector<float>& times, const std::vector<float>& values, std::size_t width,
    Interpolation interpolation, bool isRotation, SampledTrack& out);

} // namespace gltf
