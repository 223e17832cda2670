/*
 * Checks where imported meshes stand and how they move. User models have their node transforms
 * baked into the vertices, while the town's models keep the file's raw coordinates. When a clip
 * moves a node above or at a mesh, the mesh is also bound to a single bone named after its node,
 * and an Animator built from the same file's clip and the model's bone bindings must carry it
 * along. The helpers assemble glTF text with one shared square mesh, which spans (0, 0, 0) to (1,
 * 1, 0) before any transform.
 */
#include "animation/Animation.h"
#include "animation/Animator.h"
#include "model/ModelImport.h"

#include "model/GltfFixtures.h"
#include "support/TempDir.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gltffixtures::squareScene;

// An empty material, since these tests look only at geometry.
const std::string plainMaterial = "{}";

ModelImportOptions userOptions()
{
    ModelImportOptions options;
    options.userModel = true;
    return options;
}

// Compares per component with a small tolerance, because rotations built from the rounded
// 0.70710678 do not land on exact whole numbers.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// The corners start inverted, low at 1e30 and high at -1e30, so the first vertex replaces both. A
// model without vertices leaves them inverted, which then fails the comparison. Because both are
// reset on entry, the same variables can be reused for another model.
void bounds(const ImportedModel& model, glm::vec3& low, glm::vec3& high)
{
    low = glm::vec3(1e30f);
    high = glm::vec3(-1e30f);
    for (const ImportedMesh& mesh : model.meshes)
        for (const Vertex& v : mesh.vertices) {
            low = glm::min(low, v.position);
            high = glm::max(high, v.position);
        }
}

// An animation member moving node 0 from translation `from` at 0 s to `to` at 1 s.
std::string translationClip(gltffixtures::GltfBuilder& builder, int node, const glm::vec3& from, const glm::vec3& to)
{
    const int times = builder.floats({0.0f, 1.0f}, "SCALAR", 1, true);
    // Two keys of three floats each, matching the two times above; the sampler pairs them by
    // position.
    const int values = builder.floats({from.x, from.y, from.z, to.x, to.y, to.z}, "VEC3", 3);
    return "\"animations\":[{\"samplers\":[{\"input\":" + std::to_string(times) + ",\"output\":" + std::to_string(values)
        + "}],\"channels\":[{\"sampler\":0,\"target\":{\"node\":" + std::to_string(node)
        + ",\"path\":\"translation\"}}]}],";
}

// The square (mesh 0) under the given nodes, with a clip that moves node `animatedNode`.
std::string animatedSquare(const std::string& nodes, int animatedNode, const glm::vec3& from, const glm::vec3& to)
{
    // Geometry and clip use the same builder, because the accessor indices in both texts must
    // refer to one document. Only node 0 is a scene root, so any other node has to be listed as a
    // descendant of it.
    gltffixtures::GltfBuilder builder;
    const std::string primitive = gltffixtures::squarePrimitive(builder);
    const std::string clip = translationClip(builder, animatedNode, from, to);
    return builder.document("\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":" + nodes
        + ",\"meshes\":[{\"primitives\":[" + primitive + "]}],\"materials\":[{}]," + clip);
}

// The low and high corners are the box around the placed square, as expected on the user route.
struct PlacementCase {
    const char* name;
    std::string nodes;
    glm::vec3 low;
    glm::vec3 high;
};

class NodePlacement : public ::testing::TestWithParam<PlacementCase> {};

// One file is imported by both routes. The user's box must match the row, and the town's must be
// the plain unit square whatever the node says.
TEST_P(NodePlacement, UserMeshesStandWhereTheirNodesPutThemAndTownMeshesKeepTheFilesCoordinates)
{
    const PlacementCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.write("square.gltf", squareScene(plainMaterial, c.nodes));

    const ImportedModel user = importModel(path, userOptions());
    ASSERT_TRUE(user.imported) << user.error;
    ASSERT_EQ(user.meshes.size(), 1u);
    glm::vec3 low, high;
    bounds(user, low, high);
    expectNear(low, c.low, "lowest corner");
    expectNear(high, c.high, "highest corner");
    // Placed, not animated: no bone slot is used.
    EXPECT_EQ(user.boneCount, 0);
    // An id of -1 marks an empty bone slot.
    EXPECT_EQ(user.meshes[0].vertices[0].boneIds[0], -1);

    const ImportedModel town = importModel(path, false);
    ASSERT_TRUE(town.imported) << town.error;
    bounds(town, low, high);
    expectNear(low, glm::vec3(0, 0, 0), "town's lowest corner");
    expectNear(high, glm::vec3(1, 1, 0), "town's highest corner");
}

// The glTF matrix is column-major, so its last four numbers hold the translation (-4, 0, 2). The
// quarter turn sends (x, y, z) to (z, y, -x), which moves corner (1, 1, 0) to (0, 1, -1). In the
// nested case the child's scale applies before the parent's translation: (1, 1, 0) becomes (2, 2,
// 0), then (2, 5, 0).
INSTANTIATE_TEST_SUITE_P(Nodes, NodePlacement,
    ::testing::Values(PlacementCase {"Translation", "[{\"mesh\":0,\"translation\":[5,0,0]}]", {5, 0, 0}, {6, 1, 0}},
        PlacementCase {"Matrix", "[{\"mesh\":0,\"matrix\":[1,0,0,0,0,1,0,0,0,0,1,0,-4,0,2,1]}]", {-4, 0, 2}, {-3, 1, 2}},
        PlacementCase {"QuarterTurnAboutY", "[{\"mesh\":0,\"rotation\":[0,0.70710678,0,0.70710678]}]", {0, 0, -1},
            {0, 1, 0}},
        PlacementCase {"ScaledChildOfATranslatedParent",
            "[{\"children\":[1],\"translation\":[0,3,0]},{\"mesh\":0,\"scale\":[2,2,2]}]", {0, 3, 0}, {2, 5, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserModelPlacement, NormalsTurnWithTheNodeAndMirroredNodesKeepTheirTrianglesFacingOut)
{
    TempDir dir;
    // The plain pass is the control; the second, with x scaled by -1, is the one that reverses the
    // winding. Each pass overwrites the same file.
    for (const float mirror : {1.0f, -1.0f}) {
        const std::string nodes = "[{\"mesh\":0,\"rotation\":[0,0.70710678,0,0.70710678],\"scale\":["
            + std::to_string(mirror) + ",1,1]}]";
        const ImportedModel model = importModel(dir.write("square.gltf", squareScene(plainMaterial, nodes)), userOptions());
        ASSERT_TRUE(model.imported) << model.error;
        const ImportedMesh& mesh = model.meshes.at(0);
        ASSERT_GE(mesh.indices.size(), 3u);
        // The square faced +z, which a mirror in x leaves alone; the quarter turn about y makes
        // that +x. The mirror only turns the triangles' corners round.
        const glm::vec3 expected(1, 0, 0);
        expectNear(mesh.vertices[0].normal, expected, "normal");
        const glm::vec3& p0 = mesh.vertices[mesh.indices[0]].position;
        const glm::vec3& p1 = mesh.vertices[mesh.indices[1]].position;
        const glm::vec3& p2 = mesh.vertices[mesh.indices[2]].position;
        // The cross product of two edges points to the side from which the corners run
        // counter-clockwise. Take corners (0,0,0), (1,0,0), (1,1,0): mirrored and turned they
        // become (0,0,0), (0,0,1), (0,1,1), whose cross product is (-1, 0, 0). The importer must
        // therefore swap the corner order for a mirrored node, or the dot product here is
        // negative.
        const glm::vec3 facing = glm::cross(p1 - p0, p2 - p0);
        EXPECT_GT(glm::dot(facing, expected), 0.0f) << "mirror " << mirror << ": the triangle faces away from its normal";
    }
}

// Both nodes are scene roots, hence the root list [0,1]. As the transforms are baked into the
// vertices, the shared mesh has to be copied once per node, and the copies are expected in node
// order.
TEST(UserModelPlacement, AMeshUsedByTwoNodesStandsTwice)
{
    TempDir dir;
    const std::string nodes = "[{\"mesh\":0,\"translation\":[-3,0,0]},{\"mesh\":0,\"translation\":[3,0,0]}]";
    const ImportedModel model
        = importModel(dir.write("twice.gltf", squareScene(plainMaterial, nodes, "[0,1]")), userOptions());
    ASSERT_TRUE(model.imported) << model.error;
    ASSERT_EQ(model.meshes.size(), 2u);
    EXPECT_NEAR(model.meshes[0].vertices[0].position.x, -3.0f, 1e-5f);
    EXPECT_NEAR(model.meshes[1].vertices[0].position.x, 3.0f, 1e-5f);
}

// The clip addresses its node by index, while the bone is looked up by node name; the two may be
// different nodes.
struct AnimatedNodeCase {
    const char* name;
    std::string nodes;
    int animatedNode;
    std::string meshNode; // the node that holds the mesh, which becomes the bone
};

class NodeAnimation : public ::testing::TestWithParam<AnimatedNodeCase> {};

// The clip moves the animated node from x = 2 at 0 s to x = 4 at 1 s; the square's origin
// corner is baked at x = 2 (its bind pose) and must follow the node to x = 3 halfway.
TEST_P(NodeAnimation, AMeshUnderAnAnimatedNodeBecomesAOneBoneSkinThatTheAnimatorMoves)
{
    const AnimatedNodeCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.write("moving.gltf", animatedSquare(c.nodes, c.animatedNode, {2, 0, 0}, {4, 0, 0}));
    ImportedModel model = importModel(path, userOptions());
    ASSERT_TRUE(model.imported) << model.error;
    EXPECT_EQ(model.animationCount, 1u);
    ASSERT_EQ(model.meshes.size(), 1u);
    ASSERT_EQ(model.boneCount, 1);
    // Bone bindings are keyed by node name. The result is asserted before it is dereferenced
    // below.
    const auto binding = model.boneBindings.find(c.meshNode);
    ASSERT_NE(binding, model.boneBindings.end()) << "no bone for node " << c.meshNode;
    // Full weight on the first slot and an empty second one make the skin rigid: the square moves
    // as a whole.
    for (const Vertex& v : model.meshes[0].vertices) {
        EXPECT_EQ(v.boneIds[0], binding->second.id);
        EXPECT_EQ(v.weights[0], 1.0f);
        EXPECT_EQ(v.boneIds[1], -1);
    }
    glm::vec3 low, high;
    bounds(model, low, high);
    // The mesh is baked at the node's rest translation, not at the file's raw coordinates.
    expectNear(low, glm::vec3(2, 0, 0), "bind pose");

    // The clip is read from the file again, but takes the model's bindings so that its bone ids
    // agree with those in the vertices. It is declared before the animator, which is given its
    // address, so it is destroyed after it.
    Animation clip(importClip(path), model.boneBindings, model.boneCount);
    Animator animator(&clip);
    // glTF clips come in milliseconds: half a second is 500 ticks.
    animator.update(0.5f);
    // The vertices already include the rest translation, so the skin matrix must carry only the
    // change since then: 3 - 2 = 1 along x. Were the bind pose not undone, the node's full
    // translation of 3 would be added to the baked 2 and the corner would land at 5.
    const glm::mat4& skin = animator.finalBoneMatrices.at(static_cast<std::size_t>(binding->second.id));
    const Vertex& corner = model.meshes[0].vertices[0];
    expectNear(glm::vec3(skin * glm::vec4(corner.position, 1.0f)), corner.position + glm::vec3(1, 0, 0), "halfway");
}

// In the second row the clip drives "arm", yet the bone belongs to "hand", so the motion has to
// reach it through the hierarchy.
INSTANTIATE_TEST_SUITE_P(Nodes, NodeAnimation,
    ::testing::Values(AnimatedNodeCase {"MeshNodeItself", "[{\"mesh\":0,\"name\":\"body\",\"translation\":[2,0,0]}]", 0,
                          "body"},
        AnimatedNodeCase {"ParentOfTheMeshNode",
            "[{\"children\":[1],\"name\":\"arm\",\"translation\":[2,0,0]},{\"mesh\":0,\"name\":\"hand\"}]", 0, "hand"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BoneLimitCase {
    const char* name;
    // Number of nodes that share the mesh, and so the number of bones expected.
    int meshNodes;
};

class BoneLimit : public ::testing::TestWithParam<BoneLimitCase> {};

// An animated parent over n mesh nodes: each becomes a bone, and keeps its slot however many
// there are (skins of more than 100 are drawn from a bone buffer).
TEST_P(BoneLimit, EveryBoneKeepsItsSlotAndTheModelItsAnimation)
{
    const BoneLimitCase& c = GetParam();
    std::string children;
    std::string nodes;
    // Builds the frame's child list and the part nodes together. The frame is node 0, so part i is
    // node i and stands at x = i; each part's text starts with a comma because it follows the
    // frame. For two parts the child list is "1,2".
    for (int i = 1; i <= c.meshNodes; ++i) {
        children += (i > 1 ? "," : "") + std::to_string(i);
        nodes += ",{\"mesh\":0,\"name\":\"part" + std::to_string(i) + "\",\"translation\":[" + std::to_string(i) + ",0,0]}";
    }
    TempDir dir;
    // The clip moves the frame along y only and starts at the origin, so the parts' x positions
    // stay those of their own nodes.
    const std::string path = dir.write("many.gltf",
        animatedSquare("[{\"children\":[" + children + "],\"name\":\"frame\"}" + nodes + "]", 0, {0, 0, 0}, {0, 1, 0}));
    const ImportedModel model = importModel(path, userOptions());
    ASSERT_TRUE(model.imported) << model.error;
    ASSERT_EQ(model.meshes.size(), static_cast<std::size_t>(c.meshNodes));
    EXPECT_FALSE(model.animationDropped);
    EXPECT_EQ(model.boneCount, c.meshNodes);
    EXPECT_TRUE(model.reports.empty());
    // Starts at the empty-slot value, so a model whose vertices lost their bones would leave -1
    // here and fail. Ids count from 0, so 101 parts must reach id 100.
    int largestId = -1;
    for (const ImportedMesh& mesh : model.meshes)
        for (const Vertex& v : mesh.vertices)
            largestId = std::max(largestId, v.boneIds[0]);
    EXPECT_EQ(largestId, c.meshNodes - 1);
    // Still placed: the last part stands at its node's x.
    EXPECT_NEAR(model.meshes.back().vertices[0].position.x, static_cast<float>(c.meshNodes), 1e-4f);
}

// The counts stand on and just over 100, and well beyond it. At x = 251 neighbouring floats are
// about 1.5e-5 apart, so the 1e-4 tolerance on the last part's position leaves room for a few
// rounding steps.
INSTANTIATE_TEST_SUITE_P(Counts, BoneLimit,
    ::testing::Values(BoneLimitCase {"Exactly100", 100}, BoneLimitCase {"Over100", 101}, BoneLimitCase {"Over250", 251}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
