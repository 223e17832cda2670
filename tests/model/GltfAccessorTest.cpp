/*
 * Feeds hand-made byte buffers, key lists and coordinates to the glTF decoding code and compares
 * the results with values worked out by hand. The accessor tests fill an AccessorLayout whose
 * views point into vectors the test owns, so those vectors must outlive the decode call. Most
 * track checks go through play, which samples the resampled keys linearly, so they judge the
 * resulting motion and not the exact keys chosen.
 */
#include "model/gltf/GltfAccessor.h"
#include "model/gltf/GltfKeyframes.h"
#include "model/gltf/GltfTextureTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace gltf;

template <typename T>
std::vector<unsigned char> bytesOf(const std::vector<T>& values)
{
    std::vector<unsigned char> out(values.size() * sizeof(T));
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

struct AccessorCase {
    const char* name;
    int componentType;
    int components;
    bool normalized;
    std::vector<unsigned char> bytes;
    // Elements, not components: expected holds count * components floats.
    std::size_t count;
    std::size_t offset;
    // Bytes from one element's start to the next; 0 means the elements are packed.
    std::size_t stride;
    std::vector<float> expected;
};

class Accessors : public ::testing::TestWithParam<AccessorCase> {};

TEST_P(Accessors, DecodeToTheValuesGltfDefines)
{
    const AccessorCase& c = GetParam();
    AccessorLayout layout;
    layout.componentType = c.componentType;
    layout.components = c.components;
    layout.normalized = c.normalized;
    layout.count = c.count;
    layout.hasView = true;
    layout.view = {c.bytes.data(), c.bytes.size()};
    layout.byteOffset = c.offset;
    layout.byteStride = c.stride;
    std::vector<float> out;
    std::string error;
    ASSERT_TRUE(decodeFloats(layout, out, error)) << error;
    ASSERT_EQ(out.size(), c.expected.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << "component " << i;
}

// Signed normalized values are divided by the type's maximum and held at -1: -128 / 127 would be
// about -1.008. Unsigned ones divide by their maximum, so 51 / 255 gives 0.2. The padded shorts
// start 8 bytes apart, and the 0xffff must not show up. The interleaved case reads at bytes 4, 12
// and 20; its last float ends at byte 24, the view's size, so demanding a full stride after the
// last element would wrongly refuse it.
INSTANTIATE_TEST_SUITE_P(ComponentTypes, Accessors,
    ::testing::Values(
        AccessorCase {"Float", componentFloat, 2, false, bytesOf<float>({1.5f, -2.0f, 3.0f, 4.0f}), 2, 0, 0, {1.5f, -2.0f, 3.0f, 4.0f}},
        AccessorCase {"ByteNormalized", componentByte, 2, true, bytesOf<std::int8_t>({127, -127, -128, 0}), 2, 0, 0, {1.0f, -1.0f, -1.0f, 0.0f}},
        AccessorCase {"ByteAsIs", componentByte, 2, false, bytesOf<std::int8_t>({5, -7}), 1, 0, 0, {5.0f, -7.0f}},
        AccessorCase {"UnsignedByteNormalized", componentUnsignedByte, 1, true, bytesOf<std::uint8_t>({255, 0, 51}), 3, 0, 0, {1.0f, 0.0f, 0.2f}},
        AccessorCase {"UnsignedByteAsIs", componentUnsignedByte, 1, false, bytesOf<std::uint8_t>({200}), 1, 0, 0, {200.0f}},
        AccessorCase {"ShortNormalized", componentShort, 1, true, bytesOf<std::int16_t>({32767, -32768, -16384}), 3, 0, 0, {1.0f, -1.0f, -16384.0f / 32767.0f}},
        AccessorCase {"ShortAsIs", componentShort, 3, false, bytesOf<std::int16_t>({-300, 2, 1000}), 1, 0, 0, {-300.0f, 2.0f, 1000.0f}},
        AccessorCase {"UnsignedShortNormalized", componentUnsignedShort, 1, true, bytesOf<std::uint16_t>({65535, 0}), 2, 0, 0, {1.0f, 0.0f}},
        AccessorCase {"UnsignedShortAsIs", componentUnsignedShort, 2, false, bytesOf<std::uint16_t>({4096, 7}), 1, 0, 0, {4096.0f, 7.0f}},
        AccessorCase {"UnsignedInt", componentUnsignedInt, 1, false, bytesOf<std::uint32_t>({70000}), 1, 0, 0, {70000.0f}},
        // Quantized positions as gltfpack writes them: three shorts padded to eight bytes.
        AccessorCase {"StridedShortsWithPadding", componentUnsignedShort, 3, false,
            bytesOf<std::uint16_t>({1, 2, 3, 0xffff, 4, 5, 6, 0xffff}), 2, 0, 8, {1, 2, 3, 4, 5, 6}},
        AccessorCase {"OffsetIntoTheView", componentFloat, 1, false, bytesOf<float>({9.0f, 8.0f, 7.0f}), 2, 4, 0, {8.0f, 7.0f}},
        AccessorCase {"InterleavedWithAStride", componentFloat, 1, false, bytesOf<float>({1, 100, 2, 200, 3, 300}), 3, 4, 8, {100, 200, 300}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadLayoutCase {
    const char* name;
    std::size_t viewBytes;
    std::size_t count;
    std::size_t offset;
    std::size_t stride;
    int componentType;
};

class BadLayouts : public ::testing::TestWithParam<BadLayoutCase> {};

TEST_P(BadLayouts, AreRefusedBeforeAnyRead)
{
    const BadLayoutCase& c = GetParam();
    std::vector<unsigned char> bytes(c.viewBytes, 0);
    AccessorLayout layout;
    layout.componentType = c.componentType;
    // A float element is therefore 12 bytes, which the numbers in the table rely on.
    layout.components = 3;
    layout.count = c.count;
    layout.hasView = true;
    layout.view = {bytes.data(), bytes.size()};
    layout.byteOffset = c.offset;
    layout.byteStride = c.stride;
    std::vector<float> out;
    std::string error;
    EXPECT_FALSE(decodeFloats(layout, out, error));
    EXPECT_FALSE(error.empty());
}

// Three elements need 36 bytes of 24; two at offset 4 end at 28. A stride of 8 would overlap
// 12-byte elements. The wrapping cases look harmless after overflow: offset -8 plus 12 comes to 4,
// and two huge strides plus 12 come to 10, both within 64, so the bounds check must not let its
// sums wrap.
INSTANTIATE_TEST_SUITE_P(Claims, BadLayouts,
    ::testing::Values(BadLayoutCase {"OneElementTooMany", 24, 3, 0, 0, componentFloat},
        BadLayoutCase {"OffsetPushesPastTheEnd", 24, 2, 4, 0, componentFloat},
        BadLayoutCase {"StrideShorterThanTheElement", 64, 2, 0, 8, componentFloat},
        BadLayoutCase {"StrideThatWrapsRound", 64, 3, 0, std::size_t(-1) / 2, componentFloat},
        BadLayoutCase {"OffsetThatWrapsRound", 64, 1, std::size_t(-8), 0, componentFloat},
        BadLayoutCase {"CountBeyondTheLimit", 64, maxAccessorElements + 1, 0, 0, componentFloat},
        BadLayoutCase {"UnknownComponentType", 64, 1, 0, 0, 5124}),
    [](const auto& info) { return std::string(info.param.name); });

AccessorLayout sparseLayout(const std::vector<unsigned char>& base, const std::vector<unsigned char>& indices,
    const std::vector<unsigned char>& values, std::size_t sparseCount)
{
    AccessorLayout layout;
    layout.componentType = componentFloat;
    layout.components = 1;
    layout.count = 4;
    layout.hasView = !base.empty();
    layout.view = {base.data(), base.size()};
    layout.sparse = true;
    layout.sparseCount = sparseCount;
    layout.sparseIndexType = componentUnsignedShort;
    layout.sparseIndexView = {indices.data(), indices.size()};
    layout.sparseValueView = {values.data(), values.size()};
    return layout;
}

TEST(SparseAccessors, ReplaceTheNamedElementsOfTheViewOrOfZeros)
{
    const std::vector<unsigned char> base = bytesOf<float>({1, 2, 3, 4});
    // Element 3 becomes 40 and element 1 becomes 20. The descending order also shows that the
    // indices need not be sorted here.
    const std::vector<unsigned char> indices = bytesOf<std::uint16_t>({3, 1});
    const std::vector<unsigned char> values = bytesOf<float>({40, 20});
    std::vector<float> out;
    std::string error;
    ASSERT_TRUE(decodeFloats(sparseLayout(base, indices, values, 2), out, error)) << error;
    EXPECT_EQ(out, (std::vector<float> {1, 20, 3, 40}));
    // out still holds the first result, so the decoder must overwrite it, not add to it.
    ASSERT_TRUE(decodeFloats(sparseLayout({}, indices, values, 2), out, error)) << error;
    EXPECT_EQ(out, (std::vector<float> {0, 20, 0, 40}));
}

TEST(SparseAccessors, AnIndexPastTheCountOrValuesPastTheirViewAreRefused)
{
    const std::vector<unsigned char> base = bytesOf<float>({1, 2, 3, 4});
    const std::vector<unsigned char> values = bytesOf<float>({40, 20});
    std::vector<float> out;
    std::string error;
    EXPECT_FALSE(decodeFloats(sparseLayout(base, bytesOf<std::uint16_t>({4, 1}), values, 2), out, error));
    EXPECT_FALSE(decodeFloats(sparseLayout(base, bytesOf<std::uint16_t>({0, 1, 2}), values, 3), out, error));
    EXPECT_FALSE(decodeFloats(sparseLayout(base, bytesOf<std::uint16_t>({0}), values, 5), out, error));
}

TEST(UnsignedAccessors, KeepExactValuesAndRefuseOtherTypes)
{
    // A float near four billion moves in steps of 256, so 4000000001 would come back as
    // 4000000000; the value shows that decoding does not pass through float.
    const std::vector<unsigned char> bytes = bytesOf<std::uint32_t>({4000000001u, 7u});
    AccessorLayout layout;
    layout.componentType = componentUnsignedInt;
    layout.count = 2;
    layout.hasView = true;
    layout.view = {bytes.data(), bytes.size()};
    std::vector<std::uint32_t> out;
    std::string error;
    ASSERT_TRUE(decodeUnsigned(layout, out, error)) << error;
    EXPECT_EQ(out, (std::vector<std::uint32_t> {4000000001u, 7u}));
    layout.componentType = componentFloat;
    EXPECT_FALSE(decodeUnsigned(layout, out, error));
}

// A player of the resampled keys as the Bone samples them: linear between neighbours, the
// last key held.
float play(const SampledTrack& track, float t)
{
    const std::vector<float>& times = track.times;
    // Assumes one component per key, as values.back() is a single float. Past this return the
    // track needs at least two keys.
    if (t >= times.back())
        return track.values.back();
    std::size_t i = 0;
    // Stops at the last segment. A t equal to the next key moves on, so of two keys at one time
    // the later one wins.
    while (i + 2 < times.size() && !(t < times[i + 1]))
        ++i;
    const float span = times[i + 1] - times[i];
    // A segment of zero length would divide by zero. Before the first key f is negative and the
    // line is extended backwards, which leaves a flat first segment at its value.
    const float f = span == 0.0f ? 0.0f : (t - times[i]) / span;
    return (1 - f) * track.values[i] + f * track.values[i + 1];
}

TEST(Keyframes, StepHoldsEachValueUntilTheNextKey)
{
    SampledTrack track;
    // Values blended linearly would give 19.8 at 0.99, so that probe tells holding from blending.
    ASSERT_TRUE(resampleTrack({0.5f, 1.0f, 2.0f}, {10, 20, 30}, 1, Interpolation::Step, false, track));
    for (const auto& [t, expected] : std::vector<std::pair<float, float>> {
             {0.0f, 10}, {0.5f, 10}, {0.99f, 10}, {1.0f, 20}, {1.5f, 20}, {1.999f, 20}, {2.0f, 30}, {5.0f, 30}})
        EXPECT_FLOAT_EQ(play(track, t), expected) << "at " << t;
}

TEST(Keyframes, CubicSplineFollowsItsHermiteCurve)
{
    // One segment 0..1 from 0 to 1, out-tangent 0 and in-tangent 0: smoothstep.
    SampledTrack track;
    // Each key stores in-tangent, value, out-tangent. The two 9s are tangents outside the only
    // segment and must not affect the curve.
    ASSERT_TRUE(resampleTrack({0.0f, 1.0f}, {9, 0, 0, 0, 1, 9}, 1, Interpolation::CubicSpline, false, track));
    EXPECT_GE(track.times.size(), 60u);
    for (float t : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f})
        EXPECT_NEAR(play(track, t), t * t * (3 - 2 * t), 2e-3f) << "at " << t;
    // Tangents count: out-tangent 3 over a span of 2 starts the curve at slope 3.
    ASSERT_TRUE(resampleTrack({0.0f, 2.0f}, {0, 0, 3, 0, 6, 0}, 1, Interpolation::CubicSpline, false, track));
    // Tangents are scaled by the span: 3 * 2 = 6 gives about 0.314 at t = 0.1, a slope of 3.14.
    // Unscaled, the slope would be about 1.8 and fail.
    EXPECT_NEAR(play(track, 0.1f) / 0.1f, 3.0f, 0.2f);
}

TEST(Keyframes, CubicRotationsStayUnitAndBadTracksAreRefused)
{
    SampledTrack track;
    // Two keys of three quaternions each. The out-tangent of ones pushes the spline off unit
    // length: halfway its squared length is about 1.22, so the resampled keys have to be
    // normalized.
    const std::vector<float> values {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0.7071f, 0, 0.7071f, 0, 0, 0, 0};
    ASSERT_TRUE(resampleTrack({0.0f, 1.0f}, values, 4, Interpolation::CubicSpline, true, track));
    for (std::size_t k = 0; k < track.times.size(); ++k) {
        const float* q = track.values.data() + k * 4;
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-4f);
    }
    EXPECT_FALSE(resampleTrack({1.0f, 0.5f}, {1, 2}, 1, Interpolation::Linear, false, track)) << "time goes back";
    // Ordering comparisons with NaN are false, so a test for time going back would not catch it
    // alone.
    EXPECT_FALSE(resampleTrack({0.0f, NAN}, {1, 2}, 1, Interpolation::Linear, false, track)) << "not a number";
    EXPECT_FALSE(resampleTrack({0.0f, 1.0f}, {1, 2, 3}, 1, Interpolation::Linear, false, track)) << "counts differ";
    // A day-long cubic clip is sampled more coarsely, not into millions of keys.
    ASSERT_TRUE(resampleTrack({0.0f, 86400.0f}, {0, 0, 0, 0, 1, 0}, 1, Interpolation::CubicSpline, false, track));
    // Sixty keys a second would make 5,184,000 for this clip.
    EXPECT_LE(track.times.size(), maxResampledKeys + 2);
}

struct TransformCase {
    const char* name;
    // Offset, rotation in radians, scale. An empty {} must leave scale at 1, or the identity case
    // would collapse to zero.
    TextureTransform transform;
    glm::vec2 uv;
    glm::vec2 expected;
};

class TextureTransforms : public ::testing::TestWithParam<TransformCase> {};

TEST_P(TextureTransforms, MoveTheCoordinatesAsTheExtensionSays)
{
    const TransformCase& c = GetParam();
    const glm::vec2 out = applyTextureTransform(c.transform, c.uv);
    EXPECT_NEAR(out.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(out.y, c.expected.y, 1e-5f);
}

// AllThree: (0.5, 0) scales to (1, 0), turns to (0, 1) and shifts to (1, 1). Adding the offset
// first would end at (0, 3).
INSTANTIATE_TEST_SUITE_P(Cases, TextureTransforms,
    ::testing::Values(TransformCase {"Identity", {}, {0.3f, 0.7f}, {0.3f, 0.7f}},
        TransformCase {"Offset", {{0.5f, 0.25f}, 0.0f, {1.0f, 1.0f}}, {0.1f, 0.1f}, {0.6f, 0.35f}},
        TransformCase {"Scale", {{0.0f, 0.0f}, 0.0f, {2.0f, 0.5f}}, {0.5f, 0.5f}, {1.0f, 0.25f}},
        // A quarter turn counter-clockwise in uv: u goes to v.
        TransformCase {"QuarterTurn", {{0.0f, 0.0f}, 1.5707963f, {1.0f, 1.0f}}, {1.0f, 0.0f}, {0.0f, 1.0f}},
        // Scale first, then the turn, then the offset.
        TransformCase {"AllThree", {{1.0f, 0.0f}, 1.5707963f, {2.0f, 2.0f}}, {0.5f, 0.0f}, {1.0f, 1.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
