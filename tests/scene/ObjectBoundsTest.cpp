/*
 * Checks the box that posedModelBox puts round a model's vertices once bone matrices have moved
 * them. A table of small vertex sets, each run as its own parameterised test, gives the expected
 * corners, and a separate test covers inputs for which no box is returned. The models are built in
 * memory from bare vertices, without indices or textures.
 */
#include "model/Model.h"
#include "scene/ObjectBounds.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

namespace {

// Fills only the first bone slot; the default bone -1 with weight 0 makes an unskinned vertex.
Vertex at(const glm::vec3& position, int bone = -1, float weight = 0.0f)
{
    Vertex vertex;
    vertex.position = position;
    vertex.boneIds[0] = bone;
    vertex.weights[0] = weight;
    return vertex;
}

struct PoseCase {
    const char* name;
    std::vector<Vertex> vertices;
    std::vector<glm::mat4> bones;
    glm::vec3 expectedMin;
    glm::vec3 expectedMax;
};

class PosedBox : public ::testing::TestWithParam<PoseCase> {};

// Lifts by 10 along y. At weight 0.5 the blended matrix sends the origin to y = 5; dividing by the
// resulting w of 0.5 would give 10 instead.
const glm::mat4 raised = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 10.0f, 0.0f));

const PoseCase poseCases[] = {
    {"BindPoseWithoutMatrices", {at({-1, 0, 0}, 0, 1.0f), at({1, 2, 3}, 0, 1.0f)}, {}, {-1, 0, 0}, {1, 2, 3}},
    {"SkinnedVerticesFollowTheirBone", {at({-1, 0, 0}, 0, 1.0f), at({1, 2, 3}, 0, 1.0f)}, {raised}, {-1, 10, 0},
        {1, 12, 3}},
    {"UnskinnedVerticesStay", {at({-1, 0, 0}), at({1, 2, 3}, 0, 1.0f)}, {raised}, {-1, 0, 0}, {1, 12, 3}},
    {"ABoneOutsideTheListIsNoSkin", {at({0, 0, 0}, 5, 1.0f), at({1, 1, 1}, 0, 1.0f)}, {raised}, {0, 0, 0},
        {1, 11, 1}},
    {"WeightsBlendTheMatrices", {at({0, 0, 0}, 0, 0.5f)}, {raised}, {0, 5, 0}, {0, 5, 0}},
};

TEST_P(PosedBox, HoldsEveryVertexAsTheLightingProgramSkinsIt)
{
    const PoseCase& c = GetParam();
    Model model(ImportedModel {});
    model.meshes.emplace_back(c.vertices, std::vector<unsigned> {}, std::vector<std::shared_ptr<Texture>> {});
    glm::vec3 boxMin, boxMax;
    // Nothing sets the corners before this call, so they are worth comparing only after it returns
    // true.
    ASSERT_TRUE(posedModelBox(model, c.bones, boxMin, boxMax));
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_FLOAT_EQ(boxMin[axis], c.expectedMin[axis]) << axis;
        EXPECT_FLOAT_EQ(boxMax[axis], c.expectedMax[axis]) << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PosedBox, ::testing::ValuesIn(poseCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PosedBoxRefuses, AModelWithoutVerticesOrWithAPointThatIsNotFinite)
{
    glm::vec3 boxMin, boxMax;
    Model empty(ImportedModel {});
    EXPECT_FALSE(posedModelBox(empty, {}, boxMin, boxMax));
    Model broken(ImportedModel {});
    broken.meshes.emplace_back(std::vector<Vertex> {at({0, 0, 0}, 0, 1.0f)}, std::vector<unsigned> {},
        std::vector<std::shared_ptr<Texture>> {});
    // The only vertex hangs on this bone with full weight, so its posed position is not finite.
    const glm::mat4 infinite = glm::translate(glm::mat4(1.0f), glm::vec3(INFINITY, 0.0f, 0.0f));
    EXPECT_FALSE(posedModelBox(broken, {infinite}, boxMin, boxMax));
}

} // namespace
