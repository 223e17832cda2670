/*
 * Imports the skinned strip as both model and clip, advances an animator and compares the skinned
 * vertices with positions worked out independently from Arm's pivot and angle. The fixture writes
 * the file, builds model, clip and animator in that order and keeps the import's printed output
 * for the tests to inspect. Skinning is done here on the CPU from the animator's final matrices,
 * so no shader takes part in the result. A separate test checks that the mesh's bones and the
 * clip's hierarchy agree by name.
 */
#include "animation/Animation.h"
#include "animation/Animator.h"
#include "model/Model.h"

#include "ClipFixtures.h"
#include "support/GLTestEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

using gltest::GLTest;

// Linear blend skinning of one vertex with the animator's matrices.
glm::vec3 skin(const Vertex& v, const std::vector<glm::mat4>& matrices)
{
    glm::vec4 result(0.0f);
    for (int j = 0; j < MAX_BONE_INFLUENCE; ++j) {
        // A negative id marks an unused slot; later slots are still read.
        if (v.boneIds[j] < 0)
            continue;
        result += v.weights[j] * (matrices[static_cast<size_t>(v.boneIds[j])] * glm::vec4(v.position, 1.0f));
    }
    return glm::vec3(result);
}

// Arm's pivot is (0, 1, 0); at a turn of `degrees` about z a point p bound to Arm goes to
// pivot + Rz(degrees) (p - pivot).
glm::vec3 aroundArm(const glm::vec3& p, float degrees)
{
    const float a = degrees * 0.017453292f;
    const glm::vec3 d = p - glm::vec3(0, 1, 0);
    // A positive angle turns +y towards -x: at 90 degrees (0,2,0) goes to (-1,1,0).
    return glm::vec3(0, 1, 0) + glm::vec3(std::cos(a) * d.x - std::sin(a) * d.y, std::sin(a) * d.x + std::cos(a) * d.y, d.z);
}

// One moment of the loop and Arm's angle then: 90 degrees times the seconds left after whole loops
// are removed, so 1.5 s gives 45.
struct PoseCase {
    const char* name;
    float seconds;
    float degrees;
};

class SkinnedStrip : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        const std::string path = dir.write("strip.dae", clipfixtures::skinnedStripDae());
        testing::internal::CaptureStdout();
        model = std::make_unique<Model>(path, false);
        clip = std::make_unique<Animation>(path, model.get());
        output = testing::internal::GetCapturedStdout();
        animator = std::make_unique<Animator>(clip.get());
    }

    // Members are destroyed in reverse order, so the animator goes before the clip and the clip
    // before the model, each having been built from a raw pointer to the next.
    TempDir dir;
    std::string output;
    std::unique_ptr<Model> model;
    std::unique_ptr<Animation> clip;
    std::unique_ptr<Animator> animator;
};

class SkinnedStripPose : public SkinnedStrip, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(SkinnedStripPose, VerticesGoWhereHandComputationPutsThem)
{
    const PoseCase& c = GetParam();
    ASSERT_EQ(output.find("ERROR"), std::string::npos) << output;
    ASSERT_EQ(model->meshes.size(), 1u);
    // The animator is new for each case, so this single step is also the absolute time.
    animator->update(c.seconds);

    int checked = 0;
    for (const Vertex& v : model->meshes[0].vertices) {
        glm::vec3 expected = v.position;
        // Rest heights are 0, 1 and 2, so 0.5 and 1.5 separate the three bindings. At 45 degrees
        // the middle vertex (0.5,1,0) is the mean of itself and (0.354,1.354,0), about
        // (0.427,1.177,0).
        if (v.position.y > 1.5f)
            expected = aroundArm(v.position, c.degrees); // fully bound to Arm
        else if (v.position.y > 0.5f)
            expected = 0.5f * v.position + 0.5f * aroundArm(v.position, c.degrees); // half Root, half Arm
        const glm::vec3 posed = skin(v, animator->finalBoneMatrices);
        EXPECT_NEAR(posed.x, expected.x, 1e-4f) << "vertex at y " << v.position.y;
        EXPECT_NEAR(posed.y, expected.y, 1e-4f) << "vertex at y " << v.position.y;
        EXPECT_NEAR(posed.z, expected.z, 1e-4f) << "vertex at y " << v.position.y;
        ++checked;
    }
    // A lower bound, since an importer may store a shared corner more than once; it also fails if
    // the loop saw no vertices.
    EXPECT_GE(checked, 5);
}

INSTANTIATE_TEST_SUITE_P(Times, SkinnedStripPose,
    ::testing::Values(PoseCase {"Start", 0.0f, 0.0f}, PoseCase {"Quarter", 0.25f, 22.5f},
        PoseCase {"Half", 0.5f, 45.0f}, PoseCase {"NearlyAtTheEnd", 0.875f, 78.75f},
        // One whole second wraps to the start of the loop.
        PoseCase {"WrappedToTheStart", 1.0f, 0.0f}, PoseCase {"WrappedPastTheStart", 1.5f, 45.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkinnedStrip, TopCornerAtHalfTime)
{
    animator->update(0.5f);
    bool found = false;
    for (const Vertex& v : model->meshes.at(0).vertices) {
        if (v.position != glm::vec3(0, 2, 0))
            continue;
        found = true;
        const glm::vec3 posed = skin(v, animator->finalBoneMatrices);
        // Relative to the pivot the corner is (0,1,0); 45 degrees turn it to (-0.707,0.707,0), and
        // adding the pivot back gives (-0.707,1.707,0).
        EXPECT_NEAR(posed.x, -std::sqrt(0.5f), 1e-5f);
        EXPECT_NEAR(posed.y, 1.0f + std::sqrt(0.5f), 1e-5f);
        EXPECT_NEAR(posed.z, 0.0f, 1e-5f);
    }
    EXPECT_TRUE(found);
}

TEST(SkinnedStripBinding, EveryMeshBoneIsInTheClipsHierarchy)
{
    TempDir dir;
    const std::string path = dir.write("strip.dae", clipfixtures::skinnedStripDae());
    testing::internal::CaptureStdout();
    Model model(path, false);
    Animation clip(path, &model);
    testing::internal::GetCapturedStdout();

    // A std::function captured by reference, because the lambda has to call itself.
    std::function<bool(const SkeletonNode&, const std::string&)> contains = [&](const SkeletonNode& n,
                                                                                const std::string& name) {
        if (n.name == name)
            return true;
        for (const SkeletonNode& child : n.children)
            if (contains(child, name))
                return true;
        return false;
    };
    ASSERT_FALSE(model.boneBindings.empty());
    for (const auto& [name, binding] : model.boneBindings)
        EXPECT_TRUE(contains(clip.rootNode, name)) << name;
    // Root and Arm; building the clip must not register a further bone.
    EXPECT_EQ(model.boneCount, 2) << "the clip's only channel is a mesh bone";
    EXPECT_EQ(clip.boneBindings.size(), model.boneBindings.size());
}

} // namespace
