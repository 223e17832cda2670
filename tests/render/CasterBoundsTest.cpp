/*
 * Checks the box that a shadow caster's vertices occupy in the world, for still and for skinned
 * draws. The tests build vertices by hand, gather them per mesh and per bone with addMesh, then
 * ask worldBounds for the box under a model matrix and, for skinned draws, a list of bone
 * matrices. Exact cases pin the gathering and the inputs for which no box may be given; a random
 * one compares the box with positions worked out separately here.
 */
#include "render/CasterBounds.h"

#include "common/Transforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using shadow::Box;
using shadow::CasterBounds;

constexpr int boneLimit = 100;

// Influences past MAX_BONE_INFLUENCE are dropped, and slots not filled keep what Vertex sets by
// itself.
Vertex at(const glm::vec3& position, std::vector<std::pair<int, float>> influences = {})
{
    Vertex vertex;
    vertex.position = position;
    for (size_t i = 0; i < influences.size() && i < MAX_BONE_INFLUENCE; ++i) {
        vertex.boneIds[i] = influences[i].first;
        vertex.weights[i] = influences[i].second;
    }
    return vertex;
}

// Where the depth programs put a vertex: the weighted sum of its bones' transforms over the
// ids 0 to 99, the rest position when those weights add up to nothing; then the model matrix
// and the division by w that the rasteriser makes.
glm::vec3 skinned(const Vertex& vertex, const glm::mat4& model, const std::vector<glm::mat4>& bones)
{
    const glm::vec4 rest(vertex.position, 1.0f);
    glm::vec4 blended(0.0f);
    float total = 0.0f;
    for (int i = 0; i < MAX_BONE_INFLUENCE; ++i) {
        const int id = vertex.boneIds[i];
        // Skipped before indexing, since -1 cast to size_t would read far outside bones. Ids that
        // pass are not checked against bones.size(), so callers pass boneLimit matrices.
        if (id < 0 || id >= boneLimit)
            continue;
        blended += bones[static_cast<size_t>(id)] * rest * vertex.weights[i];
        total += vertex.weights[i];
    }
    const glm::vec4 world = model * (total > 0.0f ? blended : rest);
    // The weights are not normalised beforehand. One bone at weight 0.5 halves x, y, z and w
    // alike, so under affine matrices this division puts the vertex where weight 1 would.
    return glm::vec3(world) / world.w;
}

bool inside(const Box& box, const glm::vec3& p, float slack)
{
    return p.x >= box.min.x - slack && p.y >= box.min.y - slack && p.z >= box.min.z - slack
        && p.x <= box.max.x + slack && p.y <= box.max.y + slack && p.z <= box.max.z + slack;
}

TEST(CasterBounds, StillDrawIsTheBoxAroundEveryMeshUnderTheModelMatrix)
{
    CasterBounds bounds;
    shadow::addMesh(bounds, {at({0, 0, 0}), at({1, 2, 0}), at({0, 0, 3})}, boneLimit);
    shadow::addMesh(bounds, {at({-1, 5, 1})}, boneLimit);
    ASSERT_EQ(bounds.meshes.size(), 2u);
    EXPECT_EQ(bounds.meshes[0].min, glm::vec3(0, 0, 0));
    EXPECT_EQ(bounds.meshes[0].max, glm::vec3(1, 2, 3));

    // Turned a quarter about y (x' = z, z' = -x) and moved 10 along x.
    const glm::mat4 model = transforms::translation({10, 0, 0}) * transforms::rotation(1.5707964f, {0, 1, 0});
    Box world;
    // Null bones asks for the still draw. Rest z runs from 0 to 3, which becomes x from 10 to 13;
    // rest x runs from -1 (second mesh) to 1 (first mesh), which becomes z from 1 to -1.
    ASSERT_TRUE(shadow::worldBounds(bounds, model, nullptr, world));
    EXPECT_NEAR(world.min.x, 10.0f, 1e-5f);
    EXPECT_NEAR(world.max.x, 13.0f, 1e-5f);
    EXPECT_NEAR(world.min.y, 0.0f, 1e-5f);
    EXPECT_NEAR(world.max.y, 5.0f, 1e-5f);
    EXPECT_NEAR(world.min.z, -1.0f, 1e-5f);
    EXPECT_NEAR(world.max.z, 1.0f, 1e-5f);
}

TEST(CasterBounds, VerticesGoToTheBonesThatMoveThem)
{
    CasterBounds bounds;
    shadow::addMesh(bounds,
        {at({1, 0, 0}, {{2, 1.0f}}), at({0, 1, 0}, {{2, 0.5f}, {0, 0.5f}}), at({0, 0, 1}, {{0, 0.0f}}),
            at({5, 5, 5}, {{100, 1.0f}, {-1, 1.0f}})},
        boneLimit);
    // The list reaches only to the highest id that carries weight, here 2, so bone 1 has an entry
    // that stays empty.
    ASSERT_EQ(bounds.bones.size(), 3u);
    EXPECT_EQ(bounds.bones[2].min, glm::vec3(0, 0, 0));
    EXPECT_EQ(bounds.bones[2].max, glm::vec3(1, 1, 0));
    // Bone 0 holds just the shared vertex: the one at (0, 0, 1) names it with weight 0 and must
    // not widen its box.
    EXPECT_EQ(bounds.bones[0].min, glm::vec3(0, 1, 0));
    EXPECT_EQ(bounds.bones[0].max, glm::vec3(0, 1, 0));
    EXPECT_TRUE(bounds.bones[1].empty());
    // No weight, or weight only on ids the programs skip: the vertex stays where it is.
    EXPECT_EQ(bounds.unmoved.min, glm::vec3(0, 0, 1));
    EXPECT_EQ(bounds.unmoved.max, glm::vec3(5, 5, 5));
    EXPECT_TRUE(bounds.boundable);
}

struct UnboundableCase {
    const char* name;
    Vertex vertex;
    size_t bonesGiven;
};

const float notANumber = std::numeric_limits<float>::quiet_NaN();

// The negative case adds up to 1 and is still refused: 1.5a - 0.5b lies beyond a, outside any box
// around a and b. The last case uses bone 7, which needs eight matrices, and gives five.
const UnboundableCase unboundableCases[] = {
    {"NegativeWeight", at({0, 0, 0}, {{0, 1.5f}, {1, -0.5f}}), 100},
    {"WeightNotANumber", at({0, 0, 0}, {{0, notANumber}}), 100},
    {"PositionNotANumber", at({notANumber, 0, 0}), 100},
    {"BoneMatrixNotGiven", at({0, 0, 0}, {{7, 1.0f}}), 5},
};

class Unboundable : public ::testing::TestWithParam<UnboundableCase> {};

TEST_P(Unboundable, SkinnedDrawCannotBeBounded)
{
    const UnboundableCase& c = GetParam();
    CasterBounds bounds;
    // The sound vertex comes second, so adding it must not clear what the first one spoiled.
    shadow::addMesh(bounds, {c.vertex, at({1, 1, 1}, {{0, 1.0f}})}, boneLimit);
    const std::vector<glm::mat4> bones(c.bonesGiven, glm::mat4(1.0f));
    Box world;
    EXPECT_FALSE(shadow::worldBounds(bounds, glm::mat4(1.0f), &bones, world));
}

INSTANTIATE_TEST_SUITE_P(Cases, Unboundable, ::testing::ValuesIn(unboundableCases),
    [](const auto& info) { return std::string(info.param.name); });

// Random skeletons: every skinned vertex, weights not adding up to 1 included, lies in the box.
TEST(CasterBounds, EverySkinnedVertexLiesInTheWorldBox)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-3.0f, 3.0f);
    std::uniform_real_distribution<float> angle(-3.1f, 3.1f);
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);
    std::uniform_real_distribution<float> scale(0.5f, 2.0f);
    // -1 is an id the programs skip, so some vertices lose part or all of their weight.
    std::uniform_int_distribution<int> bone(-1, 11);
    std::uniform_int_distribution<int> influenceCount(0, 4);
    for (int trial = 0; trial < 50; ++trial) {
        std::vector<Vertex> vertices;
        for (int v = 0; v < 200; ++v) {
            std::vector<std::pair<int, float>> influences;
            for (int i = influenceCount(random); i > 0; --i)
                influences.emplace_back(bone(random), weight(random));
            vertices.push_back(at({coordinate(random), coordinate(random), coordinate(random)}, influences));
        }
        // Made anew in each trial because addMesh adds to what the bounds already hold.
        CasterBounds bounds;
        shadow::addMesh(bounds, vertices, boneLimit);
        std::vector<glm::mat4> bones(boneLimit);
        for (glm::mat4& m : bones)
            m = transforms::translation({coordinate(random), coordinate(random), coordinate(random)})
                * transforms::rotation(angle(random), glm::normalize(glm::vec3(weight(random), 1.0f, weight(random))))
                * transforms::scaling(glm::vec3(scale(random)));
        const glm::mat4 model = transforms::translation({40, -80, 20}) * transforms::scaling(glm::vec3(1.6f));

        Box world;
        ASSERT_TRUE(shadow::worldBounds(bounds, model, &bones, world));
        for (const Vertex& vertex : vertices) {
            const glm::vec3 p = skinned(vertex, model, bones);
            ASSERT_TRUE(inside(world, p, 1e-4f)) << "trial " << trial << ": (" << p.x << ", " << p.y << ", " << p.z
                                                 << ") outside the box";
        }
    }
}

} // namespace
