/*
 * Checks how an animator turns a clip and a time step into bone matrices. The helpers build small
 * clips by hand, with node trees, keyed bones and bindings from node names to matrix ids, so the
 * expected matrices can be written as products of translations. The tests then cover the looping
 * of the play position, the walk down the node tree, the ids that get a matrix, and the size of
 * the matrix list when a clip is set or switched. An animator holds a plain pointer to its clip,
 * so each test declares the clip first and it outlives the animator.
 */
#include "animation/Animation.h"
#include "animation/Animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

glm::mat4 translate(float x, float y, float z)
{
    glm::mat4 m(1.0f);
    // glm stores matrices by column, so the fourth column holds the translation.
    m[3] = glm::vec4(x, y, z, 1.0f);
    return m;
}

SkeletonNode node(const std::string& name, const glm::mat4& transform, std::vector<SkeletonNode> children = {})
{
    SkeletonNode n;
    n.name = name;
    n.transform = transform;
    // The count is read before the move below, after which the parameter's contents are
    // unspecified.
    n.childCount = static_cast<int>(children.size());
    n.children = std::move(children);
    return n;
}

// A clip of the given length and speed whose root bone moves along x by one unit per tick.
Animation timingClip(int ticksPerSecond, float duration)
{
    Animation clip;
    clip.ticksPerSecond = ticksPerSecond;
    clip.duration = duration;
    clip.rootNode = node("root", glm::mat4(1.0f));
    // The keys run from tick 0 to tick 100 whatever the duration, so x equals the play position
    // for any clip of up to 100 ticks.
    clip.bones.emplace_back("root", 0, std::vector<PositionKey> {{{0, 0, 0}, 0.0f}, {{100, 0, 0}, 100.0f}},
        std::vector<RotationKey> {}, std::vector<ScaleKey> {});
    // With an identity offset and an identity root, matrix 0 is the bone's own transform, and its
    // x can be compared with the time directly.
    clip.boneBindings["root"] = BoneBinding {0, glm::mat4(1.0f)};
    return clip;
}

// A clip that binds no bones still gets the minimum of 100 matrices, each an identity before the
// first update.
TEST(Animator, StartsWithOneHundredIdentityMatrices)
{
    Animation clip;
    Animator animator(&clip);
    ASSERT_EQ(animator.finalBoneMatrices.size(), 100u);
    EXPECT_GE(animator.finalBoneMatrices.capacity(), 100u);
    for (const glm::mat4& m : animator.finalBoneMatrices)
        EXPECT_EQ(m, glm::mat4(1.0f));
    EXPECT_EQ(animator.currentTime, 0.0f);
    EXPECT_EQ(animator.currentAnimation, &clip);
}

// One run of updates: steps are in seconds, startTime and times in ticks. The test reads times
// with the index of steps, so times needs an entry for each step.
struct TimingCase {
    const char* name;
    int ticksPerSecond;
    float duration;
    float startTime;
    std::vector<float> steps;
    std::vector<float> times;
};

class TimingTable : public ::testing::TestWithParam<TimingCase> {};

TEST_P(TimingTable, PlayPositionAfterEachUpdate)
{
    const TimingCase& c = GetParam();
    Animation clip = timingClip(c.ticksPerSecond, c.duration);
    Animator animator(&clip);
    // Setting the position directly lets a case begin in the middle of the loop.
    animator.currentTime = c.startTime;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        animator.update(c.steps[i]);
        EXPECT_FLOAT_EQ(animator.currentTime, c.times[i]) << "after update " << i;
        EXPECT_EQ(animator.deltaTime, c.steps[i]);
        // The pose follows the play position.
        EXPECT_FLOAT_EQ(animator.finalBoneMatrices[0][3].x, c.times[i]) << "after update " << i;
    }
}

// The position is the start plus seconds times ticks per second, reduced by the duration. From 40,
// half a second at 24 ticks gives 52, which wraps to 4 in a clip of 48; seven seconds at 10 ticks
// gives 70, which leaves 10 after two loops of 30. Reaching the duration exactly gives 0, as the
// fourth step of the first case does. An infinite step has no remainder, so 0 is expected instead
// of NaN.
INSTANTIATE_TEST_SUITE_P(Loops, TimingTable,
    ::testing::Values(TimingCase {"FourStepsAroundTheLoop", 24, 48.0f, 0.0f, {0.5f, 0.5f, 0.5f, 0.5f}, {12, 24, 36, 0}},
        TimingCase {"WrapsByTheRemainder", 24, 48.0f, 40.0f, {0.5f}, {4}},
        TimingCase {"SeveralLoopsInOneStep", 10, 30.0f, 0.0f, {7.0f}, {10}},
        TimingCase {"ZeroTicksPerSecondNeverAdvances", 0, 48.0f, 0.0f, {0.5f, 3.0f}, {0, 0}},
        // A clip without length poses at its start.
        TimingCase {"ZeroDurationPosesAtTimeZero", 24, 0.0f, 0.0f, {0.5f, 0.25f}, {0, 0}},
        TimingCase {"InfiniteStepRestartsTheLoop", 24, 48.0f, 12.0f, {INFINITY}, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

// With a null clip, update stores the step but neither advances the time nor resets the matrices:
// the translation put into slot 3 by hand survives.
TEST(Animator, WithoutAClipRecordsTheStepOnly)
{
    Animator animator(nullptr);
    animator.finalBoneMatrices[3] = translate(1, 2, 3);
    animator.update(0.25f);
    EXPECT_EQ(animator.deltaTime, 0.25f);
    EXPECT_EQ(animator.currentTime, 0.0f);
    EXPECT_EQ(animator.finalBoneMatrices[3], translate(1, 2, 3));
    EXPECT_EQ(animator.finalBoneMatrices[0], glm::mat4(1.0f));
}

// root (file transform T(0,10,0), no bone) -> hips (bone, keys: T(1,0,0)) -> hand (no bone, T(0,0,5))
class HierarchyWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        clip.ticksPerSecond = 1;
        clip.duration = 10.0f;
        // The file transform of hips is deliberately far from its key, T(1,0,0). The keys must
        // replace it, and if it were multiplied in as well, the results would be off by 50 on each
        // axis.
        clip.rootNode = node("root", translate(0, 10, 0),
            {node("hips", translate(50, 50, 50), {node("hand", translate(0, 0, 5))}), node("tail", translate(0, -1, 0))});
        clip.bones.emplace_back("hips", 1, std::vector<PositionKey> {{{1, 0, 0}, 0.0f}},
            std::vector<RotationKey> {}, std::vector<ScaleKey> {});
        // Bindings, not bones, give a node its matrix: hand has id 2 and an offset but no keys,
        // while tail has neither until a test binds it.
        clip.boneBindings["hips"] = BoneBinding {1, translate(-1, -10, 0)};
        clip.boneBindings["hand"] = BoneBinding {2, translate(0, 0, -7)};
    }

    Animation clip;
};

// A parent's transform reaches its children whether it comes from keys or from the file. For hand
// the product is T(1,10,5) times the offset T(0,0,-7), which is T(1,10,-2).
TEST_F(HierarchyWalk, NodesWithoutBonesKeepTheFileTransformAndPassItOn)
{
    Animator animator(&clip);
    animator.update(1.0f);
    // hips: root's T(0,10,0) x the bone's T(1,0,0), then its offset.
    EXPECT_EQ(animator.finalBoneMatrices[1], translate(0, 10, 0) * translate(1, 0, 0) * translate(-1, -10, 0));
    // hand has no bone: its file transform under the animated hips.
    EXPECT_EQ(animator.finalBoneMatrices[2], translate(0, 10, 0) * translate(1, 0, 0) * translate(0, 0, 5) * translate(0, 0, -7));
    EXPECT_EQ(animator.finalBoneMatrices[0], glm::mat4(1.0f)) << "no node has id 0";
}

// Matrices are written during the walk over the nodes, so a binding whose name is not in the tree
// has no effect on its slot, and update does not clear the slot either.
TEST_F(HierarchyWalk, ABindingThatNoNodeReachesIsLeftUnchanged)
{
    clip.boneBindings["ghost"] = BoneBinding {5, translate(9, 9, 9)};
    Animator animator(&clip);
    animator.finalBoneMatrices[5] = translate(4, 4, 4);
    animator.update(1.0f);
    EXPECT_EQ(animator.finalBoneMatrices[5], translate(4, 4, 4));
}

// The offset is multiplied in as it stands, so slot 3 changes from identity to zero and is not
// skipped as if it had no binding.
TEST_F(HierarchyWalk, AZeroOffsetMatrixGivesAZeroMatrix)
{
    clip.boneBindings["tail"] = BoneBinding {3, glm::mat4(0.0f)};
    Animator animator(&clip);
    animator.update(1.0f);
    EXPECT_EQ(animator.finalBoneMatrices[3], glm::mat4(0.0f));
}

TEST_F(HierarchyWalk, IdsOutsideTheMatricesAreNeverWritten)
{
    clip.boneBindings["tail"] = BoneBinding {-1, glm::mat4(1.0f)};
    // Ids count from zero, so maxMatrixCount itself is the first id too large. Here it must
    // neither be written nor make the list grow.
    clip.boneBindings["root"] = BoneBinding {Animator::maxMatrixCount, glm::mat4(1.0f)};
    Animator animator(&clip);
    animator.update(1.0f);
    ASSERT_EQ(animator.finalBoneMatrices.size(), 100u) << "an id past the largest skin takes no slot";
    EXPECT_EQ(animator.finalBoneMatrices[1], translate(0, 10, 0) * translate(1, 0, 0) * translate(-1, -10, 0))
        << "bones with valid ids are still posed";
    for (int i = 0; i < 100; ++i) {
        // Slots 1 and 2 belong to hips and hand; the others must still hold their initial
        // identity.
        if (i != 1 && i != 2) {
            EXPECT_EQ(animator.finalBoneMatrices[static_cast<size_t>(i)], glm::mat4(1.0f)) << i;
        }
    }
}

// Ids of 100 and more: the matrices grow to hold them, and they are posed like any other.
TEST_F(HierarchyWalk, IdsPastOneHundredGetMatricesOfTheirOwn)
{
    clip.boneBindings["hand"] = BoneBinding {100, translate(0, 0, -7)};
    // The highest id sets the size, 249 + 1 = 250, and the constructor already allocates it,
    // before any update. Ids in between may stay unused.
    clip.boneBindings["tail"] = BoneBinding {249, glm::mat4(1.0f)};
    Animator animator(&clip);
    ASSERT_EQ(animator.finalBoneMatrices.size(), 250u);
    animator.update(1.0f);
    EXPECT_EQ(animator.finalBoneMatrices[100], translate(0, 10, 0) * translate(1, 0, 0) * translate(0, 0, 5) * translate(0, 0, -7));
    EXPECT_EQ(animator.finalBoneMatrices[249], translate(0, 10, 0) * translate(0, -1, 0));
    EXPECT_EQ(animator.finalBoneMatrices[2], glm::mat4(1.0f)) << "no node has id 2 any more";
}

// A clip whose bones need n matrices, ids 0 to n - 1.
Animation clipOfBones(int bones)
{
    Animation clip;
    clip.ticksPerSecond = 1;
    clip.duration = 1.0f;
    clip.rootNode = node("root", glm::mat4(1.0f));
    // These names match no node in the tree, so the bindings affect the number of matrices but
    // pose nothing.
    for (int i = 0; i < bones; ++i)
        clip.boneBindings["bone" + std::to_string(i)] = BoneBinding {i, glm::mat4(1.0f)};
    return clip;
}

struct MatrixCountCase {
    const char* name;
    int bones;
    std::size_t matrices;
};

class AnimatorMatrixCount : public ::testing::TestWithParam<MatrixCountCase> {};

// The size must be right from construction, stay the same through an update of the same clip, and
// agree with what matricesFor computes from the clip alone.
TEST_P(AnimatorMatrixCount, IsOneHundredOrAsManyAsTheBonesTake)
{
    Animation clip = clipOfBones(GetParam().bones);
    Animator animator(&clip);
    EXPECT_EQ(animator.finalBoneMatrices.size(), GetParam().matrices);
    animator.update(0.5f);
    EXPECT_EQ(animator.finalBoneMatrices.size(), GetParam().matrices);
    EXPECT_EQ(Animator::matricesFor(clip), static_cast<int>(GetParam().matrices));
}

// The limits lie around 100: a hundred bones use ids 0 to 99 and still fit the minimum, and the
// 101st is the first to add a matrix.
INSTANTIATE_TEST_SUITE_P(Bones, AnimatorMatrixCount,
    ::testing::Values(MatrixCountCase {"NoBones", 0, 100}, MatrixCountCase {"TheTownsCharacters", 43, 100},
        MatrixCountCase {"Exactly100", 100, 100}, MatrixCountCase {"Over100", 101, 101},
        MatrixCountCase {"Joints150", 150, 150}, MatrixCountCase {"Joints250", 250, 250}),
    [](const auto& info) { return std::string(info.param.name); });

// The panel switches clips by pointing the animator at another: a clip of more bones makes the
// matrices grow on the next update, and switching back does not shrink them.
TEST(Animator, GrowsForALargerClipSwitchedIn)
{
    Animation small = clipOfBones(40);
    Animation large = clipOfBones(180);
    Animator animator(&small);
    ASSERT_EQ(animator.finalBoneMatrices.size(), 100u);
    animator.currentAnimation = &large;
    // A step of zero is enough, since the list is resized by the update itself and not by time
    // passing. Between the switch and this call the list still has the old clip's size.
    animator.update(0.0f);
    EXPECT_EQ(animator.finalBoneMatrices.size(), 180u);
    animator.currentAnimation = &small;
    animator.update(0.0f);
    EXPECT_EQ(animator.finalBoneMatrices.size(), 180u);
}

// Unlike a null pointer, a default-built clip is a real object that update can read. Half a second
// must still leave the time at 0 and the matrices at identity.
TEST(Animator, AnEmptyClipChangesNothing)
{
    Animation empty;
    Animator animator(&empty);
    animator.update(0.5f);
    EXPECT_EQ(animator.currentTime, 0.0f);
    for (const glm::mat4& m : animator.finalBoneMatrices)
        EXPECT_EQ(m, glm::mat4(1.0f));
}

} // namespace
