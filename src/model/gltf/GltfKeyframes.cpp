/*
 * Turns an animation sampler's keys into keys that blending between neighbours can play back.
 * resampleTrack clears the output track, checks the input and fills the track through pushKey,
 * with one branch per interpolation. The cubic branch calls hermite for points between two keys,
 * and for rotations normalizeLast right after a push, since that works on the key at the track's
 * end. No state is kept between calls.
 */
#include "model/gltf/GltfKeyframes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gltf {

namespace {

void pushKey(SampledTrack& out, float time, const float* value, std::size_t width)
{
    out.times.push_back(time);
    out.values.insert(out.values.end(), value, value + width);
}

void normalizeLast(SampledTrack& out, std::size_t width)
{
    // The last width floats are the key just pushed, so the track must hold at least one key.
    float* q = out.values.data() + out.values.size() - width;
    float length = 0.0f;
    for (std::size_t c = 0; c < width; ++c)
        length += q[c] * q[c];
    length = std::sqrt(length);
    // A zero or non-finite length leaves the key as it is, since dividing by it would give no
    // usable rotation.
    if (length > 0.0f && std::isfinite(length))
        for (std::size_t c = 0; c < width; ++c)
            q[c] /= length;
}

// Hermite between key k and k + 1 at s in [0, 1]; span is their time apart.
void hermite(const std::vector<float>& values, std::size_t width, std::size_t k, float s, float span, float* out)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    // With width 4 and k = 1, v0 starts at float (3 * 1 + 1) * 4 = 16 and a1, the next key's
    // in-tangent, at 24.
    const float* v0 = values.data() + (3 * k + 1) * width;
    const float* b0 = values.data() + (3 * k + 2) * width;
    const float* a1 = values.data() + (3 * (k + 1) + 0) * width;
    const float* v1 = values.data() + (3 * (k + 1) + 1) * width;
    // Tangents are per second, so span scales them to the interval. At s = 0.5 the four weights
    // are 0.5, 0.125, 0.5 and -0.125.
    for (std::size_t c = 0; c < width; ++c)
        out[c] = (2 * s3 - 3 * s2 + 1) * v0[c] + (s3 - 2 * s2 + s) * span * b0[c] + (-2 * s3 + 3 * s2) * v1[c]
            + (s3 - s2) * span * a1[c];
}

} // namespace

Interpolation interpolationNamed(const char* name)
{
    if (std::strcmp(name, "STEP") == 0)
        return Interpolation::Step;
    if (std::strcmp(name, "CUBICSPLINE") == 0)
        return Interpolation::CubicSpline;
    // LINEAR and unknown names both end here.
    return Interpolation::Linear;
}

bool resampleTrack(const std::vector<float>& times, const std::vector<float>& values, std::size_t width,
    Interpolation interpolation, bool isRotation, SampledTrack& out)
{
    // Cleared before the checks, so a false return leaves an empty track.
    out = SampledTrack();
    const std::size_t n = times.size();
    const std::size_t perKey = interpolation == Interpolation::CubicSpline ? 3 * width : width;
    if (n == 0 || width == 0 || values.size() != n * perKey)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(times[i]) || (i > 0 && times[i] < times[i - 1]))
            return false;
    for (float v : values)
        if (!std::isfinite(v))
            return false;

    const std::size_t valueAt = interpolation == Interpolation::CubicSpline ? width : 0;
    auto value = [&](std::size_t i) { return values.data() + i * perKey + valueAt; };
    if (times[0] > 0.0f)
        pushKey(out, 0.0f, value(0), width);

    switch (interpolation) {
    case Interpolation::Linear:
        for (std::size_t i = 0; i < n; ++i)
            pushKey(out, times[i], value(i), width);
        break;
    case Interpolation::Step:
        for (std::size_t i = 0; i < n; ++i) {
            pushKey(out, times[i], value(i), width);
            // Keys A at 0 and B at 1 give (0, A), (1, A), (1, B). The last key has no next time to
            // be held up to.
            if (i + 1 < n)
                pushKey(out, times[i + 1], value(i), width);
        }
        break;
    case Interpolation::CubicSpline: {
        const double length = static_cast<double>(times[n - 1]) - times[0];
        double rate = cubicSampleRate;
        // Past 262144 / 60, about 4369 seconds, the rate drops: a 5000-second clip gets about 52
        // samples per second.
        if (length * rate > static_cast<double>(maxResampledKeys))
            rate = static_cast<double>(maxResampledKeys) / length;
        std::vector<float> sample(width);
        for (std::size_t k = 0; k + 1 < n; ++k) {
            pushKey(out, times[k], value(k), width);
            if (isRotation)
                normalizeLast(out, width);
            const float span = times[k + 1] - times[k];
            // A span of 0.25 s at rate 60 gives 15 steps, so 14 keys between its ends. Two keys at
            // the same time give 0 steps and nothing between them.
            const std::size_t steps = static_cast<std::size_t>(std::ceil(static_cast<double>(span) * rate));
            for (std::size_t step = 1; step < steps; ++step) {
                const float s = static_cast<float>(step) / static_cast<float>(steps);
                hermite(values, width, k, s, span, sample.data());
                pushKey(out, times[k] + s * span, sample.data(), width);
                if (isRotation)
                    normalizeLast(out, width);
            }
        }
        // The loop pushes the key that opens each span, so the last one is still due; a single key
        // is pushed here alone.
        pushKey(out, times[n - 1], value(n - 1), width);
        if (isRotation)
            normalizeLast(out, width);
        break;
    }
    }
    return true;
}

} // namespace gltf
