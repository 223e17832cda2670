#include "animation/Animation.h"
#include "animation/Animator.h"
#include "scene/UserModelImport.h"

#include "model/GltfFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gltffixtures::GltfBuilder;

std::string n(int value) { return std::to_string(value); }

// Some exporters write one motion as one animation per node (a figure's every joint its own
// animation): played one at a time, only one joint moves. Animations whose nodes no two of them
// share are also offered together, first, so the model moves whole from its first frame.
struct SplitCase {
    const char* name;
    // Each animation's nodes (0: the left square, 1: the right one), each moved along x.
    std::vector<std::vector<int>> animations;
    std::vector<std::string> clipNames;
};

std::ostream& operator<<(std::ostream& out, const SplitCase& c) { return out << c.name; }

std::string twoSquares(const std::vector<std::vector<int>>& animations)
{
    GltfBuilder builder;
    const std::string primitive = gltffixtures::squarePrimitive(builder);
    const int times = builder.floats({0, 1}, "SCALAR", 1, true);
    const int steps = builder.floats({0, 0, 0, 2, 0, 0}, "VEC3", 3);
    std::string list;
    for (std::size_t a = 0; a < animations.size(); ++a) {
        std::string channels;
        for (std::size_t c = 0; c < animations[a].size(); ++c)
            channels += std::string(c ? "," : "") + "{\"sampler\":0,\"target\":{\"node\":" + n(animations[a][c])
                + ",\"path\":\"translation\"}}";
        list += std::string(a ? "," : "") + "{\"name\":\"move" + n(static_cast<int>(a)) + "\",\"samplers\":[{\"input\":"
            + n(times) + ",\"output\":" + n(steps) + "}],\"channels\":[" + channels + "]}";
    }
    return builder.document("\"scene\":0,\"scenes\":[{\"nodes\":[0,1]}],\"nodes\":[{\"name\":\"left\",\"mesh\":0},"
                            "{\"name\":\"right\",\"mesh\":0,\"translation\":[3,0,0]}],\"meshes\":[{\"primitives\":["
        + primitive + "]}],\"materials\":[{}],\"animations\":[" + list + "],");
}

class SplitClips : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitClips, AreOfferedTogetherFirstWhenTheirNodesDoNotMeet)
{
    const SplitCase& c = GetParam();
    TempDir dir;
    UserModelImport result = importUserModel(dir.write("split.gltf", twoSquares(c.animations)), 16384);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.clipNames, c.clipNames);
    ASSERT_EQ(result.boundClips.size(), c.clipNames.size());
    // The first clip: both squares move when it is the one of all, else only its own nodes.
    Animation& first = result.boundClips[0];
    const bool together = c.clipNames.front() == "all animations";
    const std::size_t expectedBones = together ? 2u : c.animations.front().size();
    EXPECT_EQ(first.bones.size(), expectedBones);
    Animator animator(&first);
    animator.update(0.5f);
    int moving = 0;
    for (const char* node : {"left", "right"}) {
        const auto binding = result.model.boneBindings.find(node);
        if (binding == result.model.boneBindings.end())
            continue; // no clip moves it
        const glm::vec3 shift(animator.finalBoneMatrices.at(static_cast<std::size_t>(binding->second.id))[3]);
        moving += glm::length(shift) > 0.5f ? 1 : 0;
    }
    EXPECT_EQ(moving, static_cast<int>(expectedBones));
}

INSTANTIATE_TEST_SUITE_P(Files, SplitClips,
    testing::Values(SplitCase {"OneNodeEach", {{0}, {1}}, {"all animations", "move0", "move1"}},
        SplitCase {"AllOnTheSameNode", {{0}, {0}}, {"move0", "move1"}},
        SplitCase {"OneSharedNode", {{0, 1}, {1}}, {"move0", "move1"}},
        SplitCase {"OnlyOne", {{0, 1}}, {"move0"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

} // namespace
