/*
 * Checks how a bone turns keyframes into a local transform. A sample finds the key pair around a
 * time, works out a blend factor and mixes the two values; update combines position, rotation and
 * scale into localTransform. The keyframes functions are tested both directly and through Bone,
 * because the bone adds the handling of missing keys, single keys and times past the end. Times
 * are in ticks throughout.
 */
#include "animation/Bone.h"

#include <assimp/anim.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using keyframes::blendFactor;
using keyframes::findKeyPair;

// The tolerance is absolute and applies to each component, which suits the small values used here.
void expectVec3Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Same rotation (q and -q are the same rotation).
void expectSameRotation(const glm::quat& a, const glm::quat& b, float tolerance = 1e-5f)
{
    // For unit quaternions the dot product is 1 for equal values and -1 for negated ones, so its
    // absolute value accepts both. The arguments must have unit length, or the check means
    // nothing.
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, tolerance) << "a=(" << a.x << "," << a.y << "," << a.z << "," << a.w
                                                 << ") b=(" << b.x << "," << b.y << "," << b.z << "," << b.w << ")";
}

glm::quat aboutZ(float degrees)
{
    // Degrees become radians and are halved, because a quaternion holds the cosine and sine of
    // half the angle: 90 degrees gives w = z = 0.7071. The glm::quat constructor takes w first.
    const float half = degrees * 0.017453292f * 0.5f;
    return glm::quat(std::cos(half), 0.0f, 0.0f, std::sin(half));
}

// The three lists share the times 10 and 20, so one sample time gives the same blend factor for
// position, scale and rotation.
const std::vector<PositionKey> twoPositions {{{0, 0, 0}, 10.0f}, {{10, 20, -30}, 20.0f}};
const std::vector<ScaleKey> twoScales {{{1, 1, 1}, 10.0f}, {{3, 5, 1}, 20.0f}};
const std::vector<RotationKey> twoRotations {{aboutZ(0), 10.0f}, {aboutZ(90), 20.0f}};

// What the three sample methods must return at one time. At 12.5 the factor is (12.5 - 10) / 10 =
// 0.25, which gives x = 2.5, a scale of 1.5 along x and a turn of 22.5 degrees.
struct SampleCase {
    const char* name;
    float time;
    glm::vec3 position;
    glm::vec3 scale;
    float zDegrees;
};

class SampleTable : public ::testing::TestWithParam<SampleCase> {};

// Keys at 10 and 20 ticks: position (0,0,0) -> (10,20,-30), scale 1 -> (3,5,1), 0 -> 90 degrees about z.
TEST_P(SampleTable, PositionRotationAndScale)
{
    const SampleCase& c = GetParam();
    Bone bone("node", 3, twoPositions, twoRotations, twoScales);
    expectVec3Near(bone.samplePosition(c.time), c.position);
    expectVec3Near(bone.sampleScale(c.time), c.scale);
    expectSameRotation(bone.sampleRotation(c.time), aboutZ(c.zDegrees));
}

// At tick 5 the factor is -0.5, so the scale along y is 1 - 0.5 x 4 = -1. The two ends differ: at
// tick 35 the factor would be 2.5 and x would be 25, but the last key's 10 is expected.
INSTANTIATE_TEST_SUITE_P(Times, SampleTable,
    ::testing::Values(SampleCase {"AtFirstKey", 10.0f, {0, 0, 0}, {1, 1, 1}, 0.0f},
        SampleCase {"Halfway", 15.0f, {5, 10, -15}, {2, 3, 1}, 45.0f},
        SampleCase {"Quarter", 12.5f, {2.5f, 5, -7.5f}, {1.5f, 2, 1}, 22.5f},
        // Before the first key: the first pair with a negative factor.
        SampleCase {"BeforeFirstKey", 5.0f, {-5, -10, 15}, {0, -1, 1}, -45.0f},
        // At or past the last key: the last key is held.
        SampleCase {"AtLastKey", 20.0f, {10, 20, -30}, {3, 5, 1}, 90.0f},
        SampleCase {"PastLastKey", 35.0f, {10, 20, -30}, {3, 5, 1}, 90.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bone, ATimeEqualToAnInnerKeyYieldsThatKey)
{
    const std::vector<PositionKey> positions {{{0, 0, 0}, 0.0f}, {{4, 0, 0}, 1.0f}, {{4, 8, 0}, 2.0f}};
    const std::vector<RotationKey> rotations {{aboutZ(0), 0.0f}, {aboutZ(60), 1.0f}, {aboutZ(120), 2.0f}};
    Bone bone("node", 0, positions, rotations, {});
    // At exactly 1 the first pair has ended, so the second is used with a factor of 0. That yields
    // the middle key itself, and the position can be compared exactly.
    EXPECT_EQ(findKeyPair(positions, 3, 1.0f), 1);
    EXPECT_EQ(bone.samplePosition(1.0f), glm::vec3(4, 0, 0));
    expectSameRotation(bone.sampleRotation(1.0f), aboutZ(60));
}

TEST(Bone, ASingleKeyHoldsAtEveryTimeAndItsRotationIsNormalised)
{
    const glm::quat unnormalised(2.0f, 0.0f, 0.0f, 2.0f); // 90 degrees about z, length 2.83
    Bone bone("node", 0, {{{1, 2, 3}, 5.0f}}, {{unnormalised, 5.0f}}, {{{2, 2, 2}, 5.0f}});
    for (float t : {0.0f, 5.0f, 100.0f}) {
        EXPECT_EQ(bone.samplePosition(t), glm::vec3(1, 2, 3));
        EXPECT_EQ(bone.sampleScale(t), glm::vec3(2, 2, 2));
        // A single key has nothing to blend with but is still normalised: 2 / 2.83 = 0.7071 for
        // both w and z.
        const glm::quat q = bone.sampleRotation(t);
        EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
        EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-6f);
    }
}

TEST(Bone, AKindWithoutKeysContributesTheIdentity)
{
    // Without keys the position counts as zero, the rotation as no turn and the scale as 1, so the
    // product is exactly the identity.
    Bone bone("node", 0, {}, {}, {});
    bone.update(3.0f);
    EXPECT_EQ(bone.localTransform, glm::mat4(1.0f));

    Bone onlyPosition("node", 0, {{{1, 2, 3}, 0.0f}}, {}, {});
    onlyPosition.update(3.0f);
    glm::mat4 expected(1.0f);
    expected[3] = glm::vec4(1, 2, 3, 1);
    EXPECT_EQ(onlyPosition.localTransform, expected);
}

TEST(Bone, NeverUpdatedIsIdentity)
{
    // The constructor stores the keys but does not sample them; the bone has no pose until update
    // is called.
    Bone bone("node", 7, twoPositions, twoRotations, twoScales);
    EXPECT_EQ(bone.getLocalTransform(), glm::mat4(1.0f));
    EXPECT_EQ(bone.getName(), "node");
    EXPECT_EQ(bone.getId(), 7);
}

TEST(Bone, UpdateScalesThenRotatesThenTranslates)
{
    Bone bone("node", 0, {{{5, 0, 0}, 0.0f}}, {{aboutZ(90), 0.0f}}, {{{2, 2, 2}, 0.0f}});
    bone.update(0.0f);
    // (1,0,0) scaled to (2,0,0), turned to (0,2,0), moved to (5,2,0).
    const glm::vec4 p = bone.localTransform * glm::vec4(1, 0, 0, 1);
    // The order matters: moving first, then scaling and turning, would end at (0,12,0).
    expectVec3Near(glm::vec3(p), {5, 2, 0});
    EXPECT_EQ(p.w, 1.0f);
}

TEST(Bone, MismatchedKeyCountsNeverLeaveTheArrays)
{
    Bone bone("node", 0, twoPositions, twoRotations, twoScales);
    // The counts are fields of their own beside the vectors and can disagree with them. A count
    // that is too large is limited to the two keys that exist, and a negative one means no keys,
    // so the scale is 1.
    bone.numPositions = 9;
    bone.numRotations = 9;
    bone.numScales = -3;
    EXPECT_EQ(bone.samplePosition(15.0f), glm::vec3(5, 10, -15));
    expectSameRotation(bone.sampleRotation(15.0f), aboutZ(45));
    EXPECT_EQ(bone.sampleScale(15.0f), glm::vec3(1.0f));
}

TEST(Bone, BuiltFromAnAssimpChannel)
{
    // The destructor of aiNodeAnim releases its key arrays with delete[], so they are made with
    // new[] here and the test does not free them.
    aiNodeAnim channel;
    channel.mNumPositionKeys = 2;
    channel.mPositionKeys = new aiVectorKey[2] {{0.0, aiVector3D(1, 2, 3)}, {0.1, aiVector3D(4, 5, 6)}};
    channel.mNumRotationKeys = 1;
    // aiQuaternion also takes w first, so 0.5 has to arrive in orientation.w.
    channel.mRotationKeys = new aiQuatKey[1] {{2.0, aiQuaternion(0.5f, 0.1f, 0.2f, 0.3f)}};
    channel.mNumScalingKeys = 1;
    channel.mScalingKeys = new aiVectorKey[1] {{3.0, aiVector3D(7, 8, 9)}};

    Bone bone("arm", 4, &channel);
    EXPECT_EQ(bone.name, "arm");
    EXPECT_EQ(bone.id, 4);
    ASSERT_EQ(bone.numPositions, 2);
    ASSERT_EQ(bone.positions.size(), 2u);
    EXPECT_EQ(bone.positions[1].position, glm::vec3(4, 5, 6));
    // Assimp keeps key times as doubles and the bone as floats, so the expected value is converted
    // the same way.
    EXPECT_EQ(bone.positions[1].timeStamp, static_cast<float>(0.1)); // rounded to nearest
    ASSERT_EQ(bone.numRotations, 1);
    EXPECT_EQ(bone.rotations[0].orientation.x, 0.1f);
    EXPECT_EQ(bone.rotations[0].orientation.y, 0.2f);
    EXPECT_EQ(bone.rotations[0].orientation.z, 0.3f);
    EXPECT_EQ(bone.rotations[0].orientation.w, 0.5f);
    // Stored x, y, z, w in memory.
    const float* raw = &bone.rotations[0].orientation.x;
    EXPECT_EQ(raw[3], 0.5f);
    ASSERT_EQ(bone.numScales, 1);
    EXPECT_EQ(bone.scales[0].scale, glm::vec3(7, 8, 9));
    EXPECT_EQ(bone.scales[0].timeStamp, 3.0f);
    EXPECT_EQ(bone.localTransform, glm::mat4(1.0f));
}

TEST(KeyPairSearch, FirstPairWhoseEndLiesAfterTheTime)
{
    // Only the times matter to the search, so the values stay empty. A result of i stands for the
    // keys i and i + 1, which makes 2 the largest answer for four keys.
    const std::vector<PositionKey> keys {{{}, 0.0f}, {{}, 1.0f}, {{}, 2.0f}, {{}, 3.0f}};
    EXPECT_EQ(findKeyPair(keys, 4, -1.0f), 0);
    EXPECT_EQ(findKeyPair(keys, 4, 0.0f), 0);
    EXPECT_EQ(findKeyPair(keys, 4, 0.99f), 0);
    EXPECT_EQ(findKeyPair(keys, 4, 1.0f), 1);
    EXPECT_EQ(findKeyPair(keys, 4, 2.5f), 2);
    // No pair ends after the time: the last pair, never beyond it.
    EXPECT_EQ(findKeyPair(keys, 4, 3.0f), 2);
    EXPECT_EQ(findKeyPair(keys, 4, 50.0f), 2);
    // With one key or none there is no pair, and 0 is returned all the same. The index alone
    // therefore does not show that a second key, or even a first, exists.
    EXPECT_EQ(findKeyPair(keys, 1, 50.0f), 0);
    EXPECT_EQ(findKeyPair(keys, 0, 50.0f), 0);
}

TEST(BlendFactor, UnclampedAndZeroForKeysAtOneTime)
{
    // The factor is (time - start) / (end - start): 5 / 10 = 0.5 inside the pair, -5 / 10 = -0.5
    // before it and 20 / 10 = 2 after it.
    EXPECT_EQ(blendFactor(10.0f, 20.0f, 15.0f), 0.5f);
    EXPECT_EQ(blendFactor(10.0f, 20.0f, 5.0f), -0.5f);
    EXPECT_EQ(blendFactor(10.0f, 20.0f, 30.0f), 2.0f);
    // Keys at one time would make the divisor zero, so 0 is returned and the first key's value is
    // used.
    EXPECT_EQ(blendFactor(4.0f, 4.0f, 3.0f), 0.0f);
}

TEST(Bone, DuplicateFirstTimeStampsStayFinite)
{
    // At time 1 the search stops at the first pair, whose keys both lie at 5. The blend factor is
    // then 0, and the first key's position comes out unchanged.
    Bone bone("node", 0, {{{0, 0, 0}, 5.0f}, {{1, 0, 0}, 5.0f}, {{2, 0, 0}, 6.0f}}, {}, {});
    const glm::vec3 p = bone.samplePosition(1.0f);
    EXPECT_TRUE(std::isfinite(p.x));
    EXPECT_EQ(p, glm::vec3(0, 0, 0));
}

// f is the blend factor: 0 gives a, 1 gives b, and values outside that range continue the turn
// beyond them.
struct SlerpCase {
    const char* name;
    glm::quat a;
    glm::quat b;
    float f;
    glm::quat expected; // up to sign
};

class SlerpTable : public ::testing::TestWithParam<SlerpCase> {};

TEST_P(SlerpTable, NormalisedBlend)
{
    const SlerpCase& c = GetParam();
    // slerp does not promise unit length, and the comparison needs it, so the result is normalised
    // first.
    expectSameRotation(keyframes::normalize(keyframes::slerp(c.a, c.b, c.f)), c.expected);
}

// From 170 to -170 degrees is 20 degrees by way of 180 but 340 by way of 0, so halfway must be
// 180.
INSTANTIATE_TEST_SUITE_P(Arcs, SlerpTable,
    ::testing::Values(SlerpCase {"Start", aboutZ(0), aboutZ(90), 0.0f, aboutZ(0)},
        SlerpCase {"End", aboutZ(0), aboutZ(90), 1.0f, aboutZ(90)},
        SlerpCase {"Middle", aboutZ(0), aboutZ(90), 0.5f, aboutZ(45)},
        SlerpCase {"Extrapolated", aboutZ(0), aboutZ(90), -0.5f, aboutZ(-45)},
        // -b is the same rotation as b, on the far side: the blend takes the shorter arc.
        SlerpCase {"ShorterArc", aboutZ(0), -aboutZ(90), 0.5f, aboutZ(45)},
        SlerpCase {"ShorterArcAcrossHalfTurn", aboutZ(170), aboutZ(-170), 0.5f, aboutZ(180)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Slerp, ShorterArcHalfwayLiesBetweenAAndMinusB)
{
    const glm::quat a = aboutZ(10);
    const glm::quat b = -aboutZ(70);
    const glm::quat r = keyframes::slerp(a, b, 0.5f);
    const glm::quat minusB = -b;
    // Halfway between two unit quaternions lies their normalised sum, here a turn of 40 degrees.
    // The components are compared with their signs, so the result must also lie on the side of a.
    const glm::quat mid = keyframes::normalize(glm::quat(a.w + minusB.w, a.x + minusB.x, a.y + minusB.y, a.z + minusB.z));
    EXPECT_NEAR(r.w, mid.w, 1e-6f);
    EXPECT_NEAR(r.z, mid.z, 1e-6f);
}

TEST(Slerp, NearlyEqualKeysBlendLinearlyAndAreThenNormalised)
{
    const glm::quat a(1.0f, 0.0f, 0.0f, 0.0f);
    // These two are so close that the angle between them is almost zero, and the usual slerp
    // weights would divide by its sine.
    const glm::quat b(0.99999994f, 0.0f, 0.0f, 0.0003f);
    const glm::quat raw = keyframes::slerp(a, b, 0.5f);
    // Exact equality shows that plain weights of 0.5 were used and that slerp itself did not
    // normalise.
    EXPECT_EQ(raw.w, a.w * 0.5f + b.w * 0.5f);
    EXPECT_EQ(raw.z, a.z * 0.5f + b.z * 0.5f);

    Bone bone("node", 0, {}, {{a, 0.0f}, {b, 1.0f}}, {});
    // Sampling through the bone adds the missing normalisation.
    const glm::quat sampled = bone.sampleRotation(0.5f);
    EXPECT_NEAR(sampled.x * sampled.x + sampled.y * sampled.y + sampled.z * sampled.z + sampled.w * sampled.w, 1.0f,
        1e-6f);
}

TEST(Normalize, ZeroQuaternionIsIdentityAndOthersHaveUnitLength)
{
    // A zero length cannot be divided by, so the result is the identity instead of NaN.
    const glm::quat zero = keyframes::normalize(glm::quat(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
    EXPECT_EQ(zero.w, 1.0f);
    // x = 3 and z = 4 give a length of 5, hence 0.6 and 0.8.
    const glm::quat q = keyframes::normalize(glm::quat(0.0f, 3.0f, 0.0f, 4.0f));
    EXPECT_NEAR(q.x, 0.6f, 1e-7f);
    EXPECT_NEAR(q.z, 0.8f, 1e-7f);

    Bone bone("node", 0, {}, {{glm::quat(0.0f, 0.0f, 0.0f, 0.0f), 0.0f}}, {});
    // The same rule has to hold inside a bone, where one bad key would otherwise spoil the whole
    // matrix.
    bone.update(0.0f);
    EXPECT_EQ(bone.localTransform, glm::mat4(1.0f));
}

// q must turn the point in to the point out.
struct RotationMatrixCase {
    const char* name;
    glm::quat q;
    glm::vec3 in;
    glm::vec3 out;
};

class RotationMatrixTable : public ::testing::TestWithParam<RotationMatrixCase> {};

TEST_P(RotationMatrixTable, TurnsByTheRightHandRule)
{
    const RotationMatrixCase& c = GetParam();
    const glm::mat4 m = keyframes::rotationMatrix(c.q);
    expectVec3Near(glm::vec3(m * glm::vec4(c.in, 1.0f)), c.out);
    // The last column and the bottom element must match the identity, so that the matrix turns
    // points without moving them.
    EXPECT_EQ(m[3], glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(m[0][3], 0.0f);
}

// The cosine and sine of 45 degrees, which are the components of a quarter turn.
const float h = std::sqrt(0.5f);

// Each quarter turn takes one axis to the next: x to y about z, y to z about x and z to x about y.
// A transposed matrix would give the opposite signs.
INSTANTIATE_TEST_SUITE_P(Quarters, RotationMatrixTable,
    ::testing::Values(RotationMatrixCase {"AboutZ", glm::quat(h, 0, 0, h), {1, 0, 0}, {0, 1, 0}},
        RotationMatrixCase {"AboutX", glm::quat(h, h, 0, 0), {0, 1, 0}, {0, 0, 1}},
        RotationMatrixCase {"AboutY", glm::quat(h, 0, h, 0), {0, 0, 1}, {1, 0, 0}},
        RotationMatrixCase {"Identity", glm::quat(1, 0, 0, 0), {1, 2, 3}, {1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RotationMatrix, ElementsOfAGeneralQuaternion)
{
    // No component is zero, so a swapped index or a wrong sign changes the result. GLM indexes the
    // column first: m[0][1] is column 0, row 1.
    const glm::quat q = keyframes::normalize(glm::quat(0.4f, 0.1f, -0.7f, 0.3f));
    const glm::mat4 m = keyframes::rotationMatrix(q);
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // Two elements mirrored across the diagonal differ only in the sign of the w term, and that
    // sign decides the direction of the turn.
    EXPECT_EQ(m[0][1], 2.0f * (x * y + w * z));
    EXPECT_EQ(m[1][0], 2.0f * (x * y - w * z));
    EXPECT_EQ(m[2][1], 2.0f * (y * z - w * x));
    EXPECT_EQ(m[1][2], 2.0f * (y * z + w * x));
    EXPECT_EQ(m[0][2], 2.0f * (x * z - w * y));
    EXPECT_EQ(m[2][0], 2.0f * (x * z + w * y));
    EXPECT_EQ(m[1][1], 1.0f - 2.0f * (x * x + z * z));
}

} // namespace
