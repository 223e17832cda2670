#include "animation/Animation.h"
#include "animation/Animator.h"
#include "animation/ClipMotion.h"
#include "animation/MorphWeights.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The clips a list is made of, one letter each.
enum class Kind {
    // Every bone's keys are one pose (several keys, all equal; q and -q; float noise).
    Still,
    // One key per kind: a pose, no motion.
    SingleKeys,
    // A bone turns.
    Turning,
    // A bone moves along x.
    Moving,
    // A bone grows.
    Growing,
    // No bone moves; a morph track's weights change.
    MorphOnly,
    // A morph track whose keys all hold the same weights.
    MorphStill,
};

std::unique_ptr<Animation> makeClip(Kind kind)
{
    auto clip = std::make_unique<Animation>();
    clip->ticksPerSecond = 1;
    clip->duration = 2.0f;
    const glm::quat q(0.7071068f, 0.0f, 0.7071068f, 0.0f);
    std::vector<PositionKey> positions {{{1, 2, 3}, 0.0f}, {{1, 2, 3}, 1.0f}, {{1, 2, 3.000001f}, 2.0f}};
    std::vector<RotationKey> rotations {{q, 0.0f}, {-q, 1.0f}};
    std::vector<ScaleKey> scales {{{2, 2, 2}, 0.0f}, {{2, 2, 2}, 2.0f}};
    switch (kind) {
    case Kind::SingleKeys:
        positions.resize(1);
        rotations.resize(1);
        scales.resize(1);
        break;
    case Kind::Turning:
        rotations.back().orientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        break;
    case Kind::Moving:
        positions.back().position.x = 1.5f;
        break;
    case Kind::Growing:
        scales.back().scale = glm::vec3(2, 2.5f, 2);
        break;
    case Kind::MorphOnly:
    case Kind::MorphStill: {
        MorphWeightTrack track;
        track.meshes = {0};
        track.keys = {{{0.0f, 0.5f}, 0.0f}, {{kind == Kind::MorphOnly ? 1.0f : 0.0f, 0.5f}, 2.0f}};
        clip->morphTracks.push_back(track);
        break;
    }
    case Kind::Still:
        break;
    }
    clip->bones.emplace_back("hips", 0, positions, rotations, scales);
    return clip;
}

struct FirstMovingCase {
    const char* name;
    std::vector<Kind> clips;
    int chosen;
};

class FirstMovingClip : public ::testing::TestWithParam<FirstMovingCase> {};

TEST_P(FirstMovingClip, IsTheFirstThatChangesSomething)
{
    std::vector<std::unique_ptr<Animation>> clips;
    for (Kind kind : GetParam().clips)
        clips.push_back(makeClip(kind));
    EXPECT_EQ(firstMovingClip(clips), GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(Lists, FirstMovingClip,
    ::testing::Values(FirstMovingCase {"FirstStill", {Kind::Still, Kind::Turning, Kind::Moving}, 1},
        FirstMovingCase {"FirstMoving", {Kind::Moving, Kind::Still}, 0},
        FirstMovingCase {"AllStill", {Kind::Still, Kind::SingleKeys, Kind::MorphStill}, 0},
        FirstMovingCase {"MorphOnlyMotion", {Kind::SingleKeys, Kind::MorphStill, Kind::MorphOnly}, 2},
        FirstMovingCase {"OnlyScaleChanges", {Kind::Still, Kind::Growing}, 1},
        FirstMovingCase {"NoClips", {}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

struct SampleCase {
    const char* name;
    float time;
    std::vector<float> weights;
};

class MorphWeightSampling : public ::testing::TestWithParam<SampleCase> {};

// Keys at 1, 3 and 4 ticks; the last key lists one weight fewer.
TEST_P(MorphWeightSampling, IsLinearBetweenKeysAndHeldOutside)
{
    MorphWeightTrack track;
    track.keys = {{{0.0f, 1.0f}, 1.0f}, {{1.0f, 0.0f}, 3.0f}, {{0.5f}, 4.0f}};
    const std::vector<float> got = sampleMorphWeights(track, GetParam().time);
    ASSERT_EQ(got.size(), GetParam().weights.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], GetParam().weights[i], 1e-6f) << i;
}

INSTANTIATE_TEST_SUITE_P(Times, MorphWeightSampling,
    ::testing::Values(SampleCase {"BeforeTheFirstKey", 0.0f, {0.0f, 1.0f}}, SampleCase {"AtTheFirstKey", 1.0f, {0.0f, 1.0f}},
        SampleCase {"Between", 2.5f, {0.75f, 0.25f}}, SampleCase {"AtAMiddleKey", 3.0f, {1.0f, 0.0f}},
        SampleCase {"TowardsAShorterKey", 3.5f, {0.75f, 0.0f}}, SampleCase {"PastTheLastKey", 9.0f, {0.5f, 0.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MorphWeightSampling, ATrackWithoutKeysGivesNoWeights)
{
    EXPECT_TRUE(sampleMorphWeights(MorphWeightTrack {}, 1.0f).empty());
}

// The animator samples the clip's tracks at its play position, one entry per mesh a track
// names; another clip without tracks leaves none, so the meshes go back to their defaults.
TEST(AnimatorMorphWeights, FollowThePlayPositionAndGoWithTheClip)
{
    std::unique_ptr<Animation> morphing = makeClip(Kind::MorphOnly);
    morphing->morphTracks[0].meshes = {0, 3};
    Animator animator(morphing.get());
    animator.update(0.5f);
    ASSERT_EQ(animator.morphWeights.size(), 2u);
    EXPECT_EQ(animator.morphWeights[0].mesh, 0u);
    EXPECT_EQ(animator.morphWeights[1].mesh, 3u);
    ASSERT_EQ(animator.morphWeights[1].weights.size(), 2u);
    EXPECT_NEAR(animator.morphWeights[1].weights[0], 0.25f, 1e-6f);
    EXPECT_NEAR(animator.morphWeights[1].weights[1], 0.5f, 1e-6f);
    animator.update(1.0f);
    EXPECT_NEAR(animator.morphWeights[0].weights[0], 0.75f, 1e-6f);

    std::unique_ptr<Animation> still = makeClip(Kind::Still);
    animator.currentAnimation = still.get();
    animator.update(0.0f);
    EXPECT_TRUE(animator.morphWeights.empty());
}

} // namespace
