#include "animation/Animation.h"
#include "animation/Animator.h"
#include "scene/ImportWire.h"
#include "scene/UserModelImport.h"

#include "model/GltfFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using gltffixtures::GltfBuilder;

std::string n(int value) { return std::to_string(value); }

// A character's skeleton as a chain: joint 0 is the root, each next joint a child of the one
// before, none of them moved from its parent and no inverse bind matrices. One triangle leans
// fully on the last joint; the clip walks the root 4 units along x over 2 seconds, which the
// whole chain carries down to the triangle.
std::string chainCharacter(int joints)
{
    GltfBuilder builder;
    const int position = builder.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3, true);
    const auto last = static_cast<std::uint8_t>(joints - 1);
    const int jointIds = builder.joints({last, 0, 0, 0, last, 0, 0, 0, last, 0, 0, 0});
    const int weights = builder.floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4", 4);
    const int times = builder.floats({0, 2}, "SCALAR", 1, true);
    const int steps = builder.floats({0, 0, 0, 4, 0, 0}, "VEC3", 3);
    std::string nodes = "{\"name\":\"body\",\"mesh\":0,\"skin\":0}";
    std::string jointList;
    for (int i = 0; i < joints; ++i) {
        const std::string children = i + 1 < joints ? ",\"children\":[" + n(i + 2) + "]" : "";
        nodes += ",{\"name\":\"bone" + n(i) + "\"" + children + "}";
        jointList += (i ? "," : "") + n(i + 1);
    }
    return builder.document("\"scene\":0,\"scenes\":[{\"nodes\":[0,1]}],\"nodes\":[" + nodes + "],\"skins\":[{\"joints\":["
        + jointList + "]}],\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":" + n(position)
        + ",\"JOINTS_0\":" + n(jointIds) + ",\"WEIGHTS_0\":" + n(weights) + "}}]}],\"animations\":[{\"name\":\"Walk\","
        + "\"samplers\":[{\"input\":" + n(times) + ",\"output\":" + n(steps) + "}],\"channels\":[{\"sampler\":0,"
        + "\"target\":{\"node\":1,\"path\":\"translation\"}}]}],");
}

// Where the skin puts the triangle's first corner (the origin) under the animator's pose.
glm::vec3 skinnedCorner(const UserModelImport& import, const Animator& animator)
{
    const Vertex& corner = import.model.meshes.at(0).vertices.at(0);
    const int bone = corner.boneIds[0];
    EXPECT_GE(bone, 0);
    EXPECT_LT(bone, static_cast<int>(animator.finalBoneMatrices.size()));
    return glm::vec3(animator.finalBoneMatrices.at(static_cast<std::size_t>(bone)) * glm::vec4(corner.position, 1.0f));
}

class LargeSkinFile : public testing::TestWithParam<int> {};

// A character of more joints than the town's 100 plays its clip as the viewer receives it: read
// by the import, carried through the import process's stream, posed by the animator.
TEST_P(LargeSkinFile, PlaysItsClipThroughTheImportStream)
{
    const int joints = GetParam();
    TempDir dir;
    const UserModelImport read = importUserModel(dir.write("character.gltf", chainCharacter(joints)), 16384);
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.model.boneCount, joints);
    ASSERT_EQ(read.boundClips.size(), 1u);

    UserModelImport received;
    std::string why;
    ASSERT_TRUE(importwire::decode(importwire::encode(read), received, why)) << why;
    ASSERT_TRUE(received.ok()) << received.error;
    EXPECT_EQ(received.model.boneCount, joints);
    EXPECT_EQ(received.clipNames, (std::vector<std::string> {"Walk"}));
    ASSERT_EQ(received.boundClips.size(), 1u);
    EXPECT_EQ(received.model.meshes.at(0).vertices.at(0).boneIds[0], received.model.boneBindings.at("bone" + n(joints - 1)).id);

    Animation& clip = received.boundClips[0];
    Animator animator(&clip);
    ASSERT_GE(animator.finalBoneMatrices.size(), static_cast<std::size_t>(joints));
    animator.update(0.0f);
    const glm::vec3 start = skinnedCorner(received, animator);
    EXPECT_NEAR(start.x, 0.0f, 1e-4f);
    animator.update(1.0f);
    const glm::vec3 halfway = skinnedCorner(received, animator);
    EXPECT_NEAR(halfway.x, 2.0f, 1e-3f) << "the root's walk reaches the last of " << joints << " joints";
    EXPECT_NEAR(halfway.y, 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Joints, LargeSkinFile, testing::Values(101, 150, 210, 255));

} // namespace
