/*
 * Checks how morph targets change a mesh's vertices on the CPU, and how files of lines or points
 * are imported. Setting the targets keeps the vertices as a base and blends the default weights at
 * once; each later blend starts from that base, rebuilds the tangent frame and tells whether
 * anything changed. The import test loads one small OBJ file twice, as a user's model and as the
 * town's, and compares what is kept.
 */
#include "model/Mesh.h"
#include "model/ModelImport.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

Vertex upright(const glm::vec3& position)
{
    Vertex v;
    v.position = position;
    v.normal = glm::vec3(0, 0, 1);
    v.tangent = glm::vec3(1, 0, 0);
    // cross(n, t) is +y here, so -y puts the bitangent on the other side.
    v.bitangent = glm::vec3(0, -1, 0); // a mirrored frame: the blend must keep its side
    return v;
}

void expectNear(const glm::vec3& got, const glm::vec3& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

// Two vertices, two targets: one moves vertex 1 up, the other tips its normal up to +y.
Mesh morphingMesh(std::vector<float> defaults)
{
    // Each target fills only the offsets it changes and leaves the others empty; those it has are
    // one per vertex.
    Mesh mesh({upright({0, 0, 0}), upright({1, 0, 0})}, {0, 1, 0}, {});
    MorphTarget lift;
    lift.positionOffsets = {glm::vec3(0), glm::vec3(0, 2, 0)};
    MorphTarget tip;
    tip.normalOffsets = {glm::vec3(0), glm::vec3(0, 1, -1)};
    mesh.setMorphTargets({lift, tip}, std::move(defaults));
    return mesh;
}

TEST(MeshMorph, TheDefaultsAreBlendedBeforeAnyUpload)
{
    Mesh mesh = morphingMesh({0.5f, 0.0f});
    // Half of the offset (0, 2, 0) on top of (1, 0, 0).
    expectNear(mesh.vertices[1].position, {1, 1, 0}, "half the lift");
    expectNear(mesh.baseVertices[1].position, {1, 0, 0}, "the base is kept");
    EXPECT_EQ(mesh.vao, 0u);
}

TEST(MeshMorph, BlendsFromTheBaseNotFromTheLastBlend)
{
    Mesh mesh = morphingMesh({});
    ASSERT_TRUE(mesh.blendMorphTargets({1.0f, 0.0f}));
    ASSERT_TRUE(mesh.blendMorphTargets({0.25f, 0.0f}));
    // 0.25 * 2 = 0.5 from the base; adding to the blend before it would give 2.5.
    expectNear(mesh.vertices[1].position, {1, 0.5f, 0}, "a quarter of the lift");
    expectNear(mesh.vertices[0].position, {0, 0, 0}, "an offset of zero");
    EXPECT_FALSE(mesh.blendMorphTargets({0.25f})) << "a missing weight is 0: nothing changed";
}

TEST(MeshMorph, NormalsTurnAndTheFrameStaysOnItsSide)
{
    Mesh mesh = morphingMesh({});
    const unsigned before = mesh.morphRevision;
    ASSERT_TRUE(mesh.blendMorphTargets({0.0f, 1.0f}));
    // The revision moves with a blend that changes the vertices, so a holder of older data can
    // tell that it is out of date.
    EXPECT_NE(mesh.morphRevision, before);
    const Vertex& v = mesh.vertices[1];
    expectNear(v.normal, {0, 1, 0}, "(0,0,1) + (0,1,-1)");
    expectNear(v.tangent, {1, 0, 0}, "no tangent offset");
    // The base frame had the bitangent on the -cross(n, t) side.
    expectNear(v.bitangent, {0, 0, 1}, "-cross(n, t)");
    EXPECT_LT(glm::dot(glm::cross(v.normal, v.tangent), v.bitangent), 0.0f);
    expectNear(mesh.vertices[0].normal, {0, 0, 1}, "untouched vertex");
}

TEST(MeshMorph, AMeshWithoutTargetsKeepsItsVertices)
{
    Mesh mesh({upright({3, 0, 0})}, {0}, {});
    mesh.setMorphTargets({}, {1.0f});
    EXPECT_FALSE(mesh.hasMorphTargets());
    EXPECT_FALSE(mesh.blendMorphTargets({1.0f}));
    // Without targets no second copy of the vertices is kept, and the surplus weight is ignored.
    EXPECT_TRUE(mesh.baseVertices.empty());
}

struct PrimitiveCase {
    const char* name;
    const char* obj;
    MeshPrimitive primitive;
    std::vector<unsigned> indices;
};

class MeshPrimitiveImport : public ::testing::TestWithParam<PrimitiveCase> {};

// A user's file of lines or points keeps them, to be drawn as such; the town's would skip them.
TEST_P(MeshPrimitiveImport, KeepsLinesAndPointsOfAUsersFile)
{
    const PrimitiveCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.write("shape.obj", c.obj);
    ModelImportOptions options;
    options.userModel = true;
    const ImportedModel user = importModel(path, options);
    ASSERT_TRUE(user.imported) << user.error;
    ASSERT_EQ(user.meshes.size(), 1u);
    const ImportedMesh& mesh = user.meshes[0];
    EXPECT_TRUE(mesh.drawn);
    EXPECT_EQ(mesh.primitive, c.primitive);
    EXPECT_EQ(mesh.indices, c.indices);
    EXPECT_TRUE(mesh.skippedReport.empty()) << mesh.skippedReport;
    // Lines and points have no triangles to derive a tangent from, and the files give no texture
    // coordinates, so the frame must come from a fallback.
    for (const Vertex& v : mesh.vertices)
        EXPECT_NEAR(glm::length(v.tangent), 1.0f, 1e-5f) << "a frame a normal map can use";

    const ImportedModel town = importModel(path, false);
    ASSERT_EQ(town.meshes.size(), 1u);
    // The mesh is still listed, but marked as not to be drawn.
    EXPECT_FALSE(town.meshes[0].drawn);
}

// OBJ counts vertices from 1, so "l 1 2" and "l 2 3" become 0, 1, 1, 2 with the middle vertex
// shared. The points 1 and 3 become 0 and 1, not 0 and 2: indices count the mesh's own vertices,
// and the unused second one is left out.
INSTANTIATE_TEST_SUITE_P(Files, MeshPrimitiveImport,
    ::testing::Values(PrimitiveCase {"Lines", "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\nl 2 3\n", MeshPrimitive::Lines, {0, 1, 1, 2}},
        PrimitiveCase {"Points", "v 0 0 0\nv 1 0 0\nv 0 1 0\np 1\np 3\n", MeshPrimitive::Points, {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
