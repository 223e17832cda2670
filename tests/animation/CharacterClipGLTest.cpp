/*
 * Loads each scene character and its clip from disk, plays one loop in 48 samples and checks the
 * size of the skinned figure at each. The model is imported first because the clip is built
 * against it, and the animator then turns the clip into bone matrices. Those matrices are applied
 * to the vertices here on the CPU, giving a bounding box per sample that is measured against human
 * proportions.
 */
#include "animation/Animation.h"
#include "animation/Animator.h"
#include "model/Model.h"

#include "support/GLTestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

namespace {

using gltest::GLTest;

// The scene's two characters with their clips, as generated under assets/ (the test is
// skipped before the content has been generated).
struct CharacterCase {
    const char* name;
    const char* model;
    const char* clip;
};

class CharacterClipTable : public GLTest, public ::testing::WithParamInterface<CharacterCase> {};

// Searches depth first, starting with the node itself, and stops at the first exact match of the
// name.
bool hierarchyContains(const SkeletonNode& node, const std::string& name)
{
    if (node.name == name)
        return true;
    for (const SkeletonNode& child : node.children)
        if (hierarchyContains(child, name))
            return true;
    return false;
}

// The scene places both characters at scale 1.6; through the whole loop each pose stays an
// upright, human-sized figure: 1.4 to 2.2 m tall, at most 1.6 m across, feet near the ground.
TEST_P(CharacterClipTable, ImportsAndStaysUprightAndHumanSizedThroughTheLoop)
{
    const CharacterCase& c = GetParam();
    // The paths are relative, so the working directory decides whether the content is found.
    if (!std::filesystem::exists(c.model) || !std::filesystem::exists(c.clip))
        GTEST_SKIP() << "content not generated yet: " << c.model;

    testing::internal::CaptureStdout();
    Model model(c.model, false);
    // Copied before the clip is built from the model, so the hierarchy check covers just the names
    // bound by the mesh import.
    const BoneBindingMap meshBones = model.boneBindings;
    Animation clip(c.clip, &model);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
    ASSERT_FALSE(model.meshes.empty());
    ASSERT_FALSE(meshBones.empty());
    for (const auto& [name, binding] : meshBones)
        EXPECT_TRUE(hierarchyContains(clip.rootNode, name)) << name << " is not in the clip's hierarchy";
    // The skinning shaders have 100 matrix slots and ignore ids from 100 up.
    EXPECT_LE(model.boneCount, 100);
    ASSERT_GT(clip.duration, 0.0f);
    ASSERT_GT(clip.ticksPerSecond, 0);

    Animator animator(&clip);
    const int samples = 48;
    // Seconds per sample: 1000 ticks at 1000 per second give 1/48 s. The last sample is at 47/48
    // of the loop, short of the wrap.
    const float step = clip.duration / static_cast<float>(clip.ticksPerSecond) / static_cast<float>(samples);
    const float scale = 1.6f;
    for (int s = 0; s < samples; ++s) {
        animator.update(s == 0 ? 0.0f : step);
        // Inverted limits let the first vertex set both corners. Without vertices the size becomes
        // minus infinity and fails the finiteness check.
        glm::vec3 low(std::numeric_limits<float>::max());
        glm::vec3 high(-std::numeric_limits<float>::max());
        for (const Mesh& mesh : model.meshes) {
            for (const Vertex& v : mesh.vertices) {
                glm::vec4 posed(0.0f);
                float total = 0.0f;
                for (int j = 0; j < MAX_BONE_INFLUENCE; ++j) {
                    if (v.boneIds[j] < 0)
                        continue;
                    posed += v.weights[j] * (animator.finalBoneMatrices[static_cast<size_t>(v.boneIds[j])] * glm::vec4(v.position, 1.0f));
                    total += v.weights[j];
                }
                // The total only tells whether an influence counted; without one the vertex keeps
                // its rest position.
                const glm::vec3 p = total > 0.0f ? glm::vec3(posed) * scale : v.position * scale;
                low = glm::min(low, p);
                high = glm::max(high, p);
            }
        }
        const glm::vec3 size = high - low;
        const std::string at = "at tick " + std::to_string(animator.currentTime);
        ASSERT_TRUE(std::isfinite(size.x) && std::isfinite(size.y) && std::isfinite(size.z)) << at;
        EXPECT_GE(size.y, 1.4f) << at;
        EXPECT_LE(size.y, 2.2f) << at;
        EXPECT_LE(size.x, 1.6f) << at;
        EXPECT_LE(size.z, 1.6f) << at;
        EXPECT_GT(size.y, size.x) << at;
        EXPECT_GT(size.y, size.z) << at;
        EXPECT_NEAR(low.y, 0.0f, 0.25f) << at;
    }
}

INSTANTIATE_TEST_SUITE_P(Scene, CharacterClipTable,
    ::testing::Values(CharacterCase {"Guard", "assets/models/castle_guard/castle_guard.dae",
                          "assets/models/Unarmed Idle Looking Ver. 2.dae"},
        CharacterCase {"Girl", "assets/models/Peasant Girl/Peasant Girl.dae",
            "assets/models/Catwalk Walk Turn 180 Tight.dae"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
