#include "render/ViewCulling.h"

#include "animation/Animator.h"
#include "common/Transforms.h"
#include "model/Mesh.h"
#include "model/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// An eye at the origin looking down -z, 60 degrees wide, from 0.1 to 100.
const glm::mat4 view = glm::lookAt(glm::vec3(0.0f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f);
const glm::mat4 viewProjection = projection * view;

const glm::vec3 unitLow(-0.5f);
const glm::vec3 unitHigh(0.5f);

struct BoxCase {
    const char* name;
    glm::vec3 at; // where a unit box's centre stands
    bool mayShow;
};

class BoxThroughTheView : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxThroughTheView, ShowsUnlessWhollyBeyondOnePlane)
{
    const BoxCase& c = GetParam();
    EXPECT_EQ(culling::boxMayShow(viewProjection, transforms::translation(c.at), unitLow, unitHigh), c.mayShow);
}

const BoxCase boxCases[] = {
    {"InFront", {0, 0, -10}, true},
    {"Behind", {0, 0, 10}, false},
    // Round the eye: the near plane cuts through it.
    {"AroundTheEye", {0, 0, 0}, true},
    {"FarLeft", {-30, 0, -10}, false},
    {"FarAbove", {0, 30, -10}, false},
    // Its edge just inside the left plane (tan 30 * 10 = 5.77 at that depth).
    {"StraddlingTheLeftEdge", {-6.1f, 0, -10}, true},
    {"BeyondTheFarPlane", {0, 0, -101}, false},
    {"StraddlingTheFarPlane", {0, 0, -100.2f}, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, BoxThroughTheView, ::testing::ValuesIn(boxCases),
    [](const auto& info) { return std::string(info.param.name); });

// The box is judged where the object's matrix puts it, scale and turn included: a box in
// front, turned half round about the eye, stands behind it; one scaled up reaches back in.
TEST(BoxThroughTheView, TheObjectsMatrixPlacesTheBox)
{
    const glm::mat4 ahead = transforms::translation({0, 0, -10});
    const glm::mat4 turned = glm::rotate(glm::mat4(1.0f), glm::radians(180.0f), glm::vec3(0, 1, 0)) * ahead;
    EXPECT_TRUE(culling::boxMayShow(viewProjection, ahead, unitLow, unitHigh));
    EXPECT_FALSE(culling::boxMayShow(viewProjection, turned, unitLow, unitHigh));
    const glm::mat4 wide = transforms::translation({-30, 0, -10}) * glm::scale(glm::mat4(1.0f), glm::vec3(40.0f));
    EXPECT_TRUE(culling::boxMayShow(viewProjection, wide, unitLow, unitHigh));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(culling::boxMayShow(viewProjection, transforms::translation({nan, 0, 0}), unitLow, unitHigh));
}

Mesh boxMesh()
{
    std::vector<Vertex> vertices(2);
    vertices[0].position = unitLow;
    vertices[1].position = unitHigh;
    return Mesh(vertices, {0, 1, 1}, {});
}

// Only still meshes are left out: a skinned object's pose and a mesh's morphs move its
// vertices away from the box of its bind pose.
TEST(CullLitDraws, LeavesOutStillMeshesOutOfViewAndKeepsTheRestInOrder)
{
    Mesh mesh = boxMesh();
    Mesh morphing = boxMesh();
    morphing.setMorphTargets({MorphTarget {}}, {0.0f});
    SceneObject inFront, behind, behindSkinned, behindMorphing;
    inFront.modelMatrix = transforms::translation({0, 0, -10});
    behind.modelMatrix = transforms::translation({0, 0, 10});
    behindSkinned.modelMatrix = behind.modelMatrix;
    Animator pose(nullptr);
    behindSkinned.animator = &pose;
    behindMorphing.modelMatrix = behind.modelMatrix;
    LitDrawPlan plan;
    plan.opaque = {{&behind, &mesh, 0.0f}, {&inFront, &mesh, 1.0f}, {&behindSkinned, &mesh, 2.0f},
        {&behindMorphing, &morphing, 3.0f}};
    plan.alphaTested = {{&behind, &mesh, 0.0f}, {&inFront, &mesh, 4.0f}};
    culling::cullLitDraws(plan, viewProjection);
    ASSERT_EQ(plan.opaque.size(), 3u);
    EXPECT_EQ(plan.opaque[0].object, &inFront);
    EXPECT_EQ(plan.opaque[1].object, &behindSkinned);
    EXPECT_EQ(plan.opaque[2].object, &behindMorphing);
    ASSERT_EQ(plan.alphaTested.size(), 1u);
    EXPECT_EQ(plan.alphaTested[0].object, &inFront);
}

} // namespace
