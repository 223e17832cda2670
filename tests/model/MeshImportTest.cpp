/*
 * Feeds processMesh meshes built by hand or parsed from tiny OBJ files, and checks the vertices,
 * triangle indices, bone slots, texture entries and shininess that come back. The helpers fill the
 * raw Assimp arrays: makeMesh comes first, then setFaces and addBones where a test needs them.
 * Per-mesh results are in the returned ImportedMesh, while bones and textures gather in the
 * ImportedModel passed along. Tests about sharing therefore run two meshes through one model, and
 * the order of those calls decides the ids. Face and material rules are tables of cases, each run
 * through one test body.
 */
#include "model/AssimpConversion.h"
#include "model/MeshBuilder.h"
#include "model/MeshImport.h"

#include "support/TempDir.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/mesh.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A hand-made Assimp mesh: n vertices at the given positions, optional normals and UVs.
std::unique_ptr<aiMesh> makeMesh(const std::vector<aiVector3D>& positions, const std::vector<aiVector3D>* normals,
    const std::vector<aiVector3D>* uvs)
{
    // The arrays made below belong to the aiMesh, whose destructor releases them with delete[], so
    // they must come from new[] and must not be freed by the test.
    auto mesh = std::make_unique<aiMesh>();
    mesh->mNumVertices = static_cast<unsigned>(positions.size());
    mesh->mVertices = new aiVector3D[positions.size()];
    for (size_t i = 0; i < positions.size(); ++i)
        mesh->mVertices[i] = positions[i];
    // A null pointer leaves mNormals null, which is how Assimp marks absent normals. A list that
    // is given must hold at least as many entries as positions, because the loop runs to
    // positions.size().
    if (normals) {
        mesh->mNormals = new aiVector3D[positions.size()];
        for (size_t i = 0; i < positions.size(); ++i)
            mesh->mNormals[i] = (*normals)[i];
    }
    if (uvs) {
        mesh->mTextureCoords[0] = new aiVector3D[positions.size()];
        // Assimp stores every coordinate as three floats; this count says that two of them carry
        // meaning.
        mesh->mNumUVComponents[0] = 2;
        for (size_t i = 0; i < positions.size(); ++i)
            mesh->mTextureCoords[0][i] = (*uvs)[i];
    }
    // The mesh has no faces yet. processMesh still treats such a mesh as drawn, so vertex tests
    // can skip setFaces.
    return mesh;
}

// Gives the mesh one face per list, each with as many indices as the list holds.
void setFaces(aiMesh& mesh, const std::vector<std::vector<unsigned>>& faces)
{
    mesh.mNumFaces = static_cast<unsigned>(faces.size());
    // Meant for one call per mesh, since the pointer is simply overwritten. The mesh owns the face
    // array, and each aiFace owns its index array.
    mesh.mFaces = new aiFace[faces.size()];
    for (size_t f = 0; f < faces.size(); ++f) {
        mesh.mFaces[f].mNumIndices = static_cast<unsigned>(faces[f].size());
        // An empty list gives a zero-length array, which is valid to allocate and delete, so a
        // face without indices can be built too.
        mesh.mFaces[f].mIndices = new unsigned[faces[f].size()];
        std::copy(faces[f].begin(), faces[f].end(), mesh.mFaces[f].mIndices);
    }
}

// One vertex's share in a bone. The index is not checked against the mesh, which lets a test name
// a vertex that does not exist.
struct Influence {
    unsigned vertex;
    float weight;
};

// Describes a bone for addBones. The position in the list matters: processMesh meets the bones in
// this order, and ids and vertex slots follow from it.
struct BoneSpec {
    std::string name;
    std::vector<Influence> influences;
    aiMatrix4x4 offset;
};

void addBones(aiMesh& mesh, const std::vector<BoneSpec>& bones)
{
    mesh.mNumBones = static_cast<unsigned>(bones.size());
    // The mesh owns both this pointer array and the bones in it; its destructor deletes them, so
    // no test frees a bone.
    mesh.mBones = new aiBone*[bones.size()];
    for (size_t b = 0; b < bones.size(); ++b) {
        auto* bone = new aiBone();
        bone->mName = aiString(bones[b].name);
        bone->mOffsetMatrix = bones[b].offset;
        bone->mNumWeights = static_cast<unsigned>(bones[b].influences.size());
        bone->mWeights = new aiVertexWeight[bones[b].influences.size()];
        for (size_t w = 0; w < bones[b].influences.size(); ++w)
            bone->mWeights[w] = aiVertexWeight(bones[b].influences[w].vertex, bones[b].influences[w].weight);
        mesh.mBones[b] = bone;
    }
}

// --- vertices ---

TEST(ProcessMeshVertices, CopiesPositionsNormalsAndFirstTextureCoordinatesWithEmptyBoneSlots)
{
    const std::vector<aiVector3D> positions {{1, 2, 3}, {4, 5, 6}};
    const std::vector<aiVector3D> normals {{0, 0, 1}, {1, 0, 0}};
    // The third number, 9, must vanish: the first entry is expected back as (0.25, 0.75).
    const std::vector<aiVector3D> uvs {{0.25f, 0.75f, 9.0f}, {1.0f, 0.5f, 9.0f}};
    auto mesh = makeMesh(positions, &normals, &uvs);

    ImportedModel model;
    const ImportedMesh built = processMesh(*mesh, nullptr, model);
    ASSERT_EQ(built.vertices.size(), 2u);
    EXPECT_EQ(built.vertices[1].position, glm::vec3(4, 5, 6));
    EXPECT_EQ(built.vertices[1].normal, glm::vec3(1, 0, 0));
    EXPECT_EQ(built.vertices[0].texCoords, glm::vec2(0.25f, 0.75f));
    // An empty slot is id -1 with weight 0. Id 0 could not mark it, because 0 is the first real
    // bone's id.
    for (const Vertex& v : built.vertices) {
        for (int j = 0; j < MAX_BONE_INFLUENCE; ++j) {
            EXPECT_EQ(v.boneIds[j], -1);
            EXPECT_EQ(v.weights[j], 0.0f);
        }
    }
    // Having no faces at all is not the same as having only lines or points: nothing was skipped,
    // so the mesh counts as drawn and the report is empty.
    EXPECT_TRUE(built.drawn);
    EXPECT_TRUE(built.skippedReport.empty());
}

TEST(ProcessMeshVertices, MissingNormalsPointUpAndMissingTextureCoordinatesAreZero)
{
    // Null for both lists makes processMesh supply its own values. Three vertices with different
    // positions show that the fallback reaches each of them.
    auto mesh = makeMesh({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, nullptr, nullptr);
    ImportedModel model;
    const ImportedMesh built = processMesh(*mesh, nullptr, model);
    ASSERT_EQ(built.vertices.size(), 3u);
    for (const Vertex& v : built.vertices) {
        EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
        EXPECT_EQ(v.texCoords, glm::vec2(0, 0));
    }
}

TEST(ProcessMeshVertices, ImportedObjWithoutNormalsOrTextureCoordinates)
{
    TempDir dir;
    // The file has neither vn nor vt lines. OBJ counts vertices from 1, so face 1 2 3 must come
    // out as indices 0, 1, 2.
    const std::string path = dir.write("bare.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // The importer owns the scene it returns, so it has to stay alive while the scene's meshes are
    // read.
    Assimp::Importer importer;
    // Triangulation is the one step requested. Asking for generated normals would fill them in and
    // the fallback would go untested.
    const aiScene* scene = importer.ReadFile(path, aiProcess_Triangulate);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    ASSERT_EQ(scene->mNumMeshes, 1u);
    ImportedModel model;
    const ImportedMesh built = processMesh(*scene->mMeshes[0], nullptr, model);
    ASSERT_EQ(built.vertices.size(), 3u);
    EXPECT_EQ(built.vertices[1].position, glm::vec3(1, 0, 0));
    for (const Vertex& v : built.vertices) {
        EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
        EXPECT_EQ(v.texCoords, glm::vec2(0, 0));
    }
    EXPECT_EQ(built.indices, (std::vector<unsigned> {0, 1, 2}));
}

TEST(ProcessMeshVertices, TangentFramesFollowTheTextureCoordinates)
{
    const std::vector<aiVector3D> normals(3, aiVector3D(0, 0, 1));
    const std::vector<aiVector3D> uvs {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Two units along x raise u by 1, and two along y raise v by 1. The raw tangent is (2, 0, 0)
    // and the raw bitangent (0, 2, 0), so the expected 1 also proves that both are normalised. The
    // mesh carries no tangents of its own.
    auto mesh = makeMesh({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, &normals, &uvs);
    setFaces(*mesh, {{0, 1, 2}});
    ImportedModel model;
    const ImportedMesh built = processMesh(*mesh, nullptr, model);
    for (const Vertex& v : built.vertices) {
        EXPECT_NEAR(v.tangent.x, 1.0f, 1e-5f);
        EXPECT_NEAR(v.bitangent.y, 1.0f, 1e-5f);
    }
}

// --- faces ---

struct FaceCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::vector<std::vector<unsigned>> faces;
    std::vector<unsigned> indices; // the triangle list drawn
    // A face without indices is counted here as well.
    size_t skipped;                // faces that are lines or points
};

class FaceTable : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FaceTable, OnlyTrianglesReachTheIndexList)
{
    const FaceCase& c = GetParam();
    // Five vertices, so that the pentagon case can use indices 0 to 4.
    auto mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 2, 0}}, nullptr, nullptr);
    // The report quotes the mesh name, so it must match the one given to skippedFacesReport below.
    mesh->mName = aiString("part");
    setFaces(*mesh, c.faces);
    ImportedModel model;
    const ImportedMesh built = processMesh(*mesh, nullptr, model);
    EXPECT_EQ(built.indices, c.indices);
    // The expected text comes from the report function itself: this checks the name and the two
    // counts passed to it, not the wording.
    EXPECT_EQ(built.skippedReport, meshbuilder::skippedFacesReport("part", c.skipped, c.faces.size()));
    // A mesh of nothing but lines and points is reported and not made.
    const bool nothingDrawable = c.skipped > 0 && c.skipped == c.faces.size();
    // NoFaces has 0 skipped of 0 faces. Without the skipped > 0 part of the condition, the equal
    // counts would wrongly mark it as not drawable.
    EXPECT_EQ(built.drawn, !nothingDrawable);
    EXPECT_EQ(built.vertices.empty(), nothingDrawable);
}

// A fan turns n corners into n - 2 triangles around the first corner: the pentagon gives (0,1,2),
// (0,2,3) and (0,3,4), nine indices with nothing skipped. In the mixed case two of four faces are
// dropped and the six indices of the triangles stay adjacent.
INSTANTIATE_TEST_SUITE_P(Faces, FaceTable,
    ::testing::Values(FaceCase {"TrianglesInOrder", {{0, 1, 2}, {2, 3, 0}}, {0, 1, 2, 2, 3, 0}, 0},
        FaceCase {"LinesOnly", {{0, 1}, {1, 2}, {2, 3}}, {}, 3}, FaceCase {"PointsOnly", {{0}, {1}, {4}}, {}, 3},
        // A line between two triangles would shift every later triple by two.
        FaceCase {"LinesAndPointsAmongTriangles", {{0, 1, 2}, {2, 3}, {4}, {2, 3, 0}}, {0, 1, 2, 2, 3, 0}, 2},
        FaceCase {"EmptyFaceSkipped", {{}, {0, 1, 2}}, {0, 1, 2}, 1},
        // Left as polygons when the import did not triangulate: a fan keeps the list in triples.
        FaceCase {"PolygonAsAFan", {{0, 1, 2, 3, 4}}, {0, 1, 2, 0, 2, 3, 0, 3, 4}, 0}, FaceCase {"NoFaces", {}, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FaceTable, ImportedObjLinesAndPointsStayOutOfTheTriangles)
{
    TempDir dir;
    const std::string path = dir.write("lines.obj",
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\no lines\nl 1 2 3 4\no points\np 1 2 3\no mixed\nf 1 2 3\nl 3 4\n");
    Assimp::Importer importer;
    // Uses the flags from modelImportFlags rather than a hand-picked set, so lines and points
    // arrive as they would under those flags.
    const aiScene* scene = importer.ReadFile(path, meshbuilder::modelImportFlags(false));
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    ASSERT_EQ(scene->mNumMeshes, 3u);
    // In file order: the lines object, the points object, then the mixed one with its single
    // triangle.
    const size_t expectedTriangleIndices[] = {0, 0, 3};
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        // Adds the mesh name to any failure in this pass of the loop.
        SCOPED_TRACE(mesh.mName.C_Str());
        ImportedModel model;
        const ImportedMesh built = processMesh(mesh, nullptr, model);
        EXPECT_EQ(built.indices.size(), expectedTriangleIndices[m]);
        // Holds for the mixed mesh too, because its line is skipped while its triangle is kept.
        EXPECT_FALSE(built.skippedReport.empty());
    }
}

// --- bones ---

TEST(ProcessMeshBones, SlotsFillInOrderOfArrivalAndAFifthInfluenceIsDropped)
{
    auto mesh = makeMesh({{0, 0, 0}, {1, 0, 0}}, nullptr, nullptr);
    // Vertex 0 receives 0.1, 0.2, 0.3, 0.25 and 0.15 in that order. The last is dropped although
    // it exceeds the first: arrival decides, not size. The four kept weights add up to 0.85 and
    // are expected unchanged, not rescaled to 1.
    addBones(*mesh,
        {{"a", {{0, 0.1f}}, aiMatrix4x4()}, {"b", {{0, 0.2f}, {1, 1.0f}}, aiMatrix4x4()},
            {"c", {{0, 0.3f}}, aiMatrix4x4()}, {"d", {{0, 0.25f}}, aiMatrix4x4()},
            {"e", {{0, 0.15f}}, aiMatrix4x4()}});
    ImportedModel model;
    const ImportedMesh built = processMesh(*mesh, nullptr, model);
    const std::vector<Vertex>& vertices = built.vertices;

    // Bone e finds no free slot on its vertex but is still registered, so five bones are counted.
    EXPECT_EQ(model.boneCount, 5);
    EXPECT_EQ(model.boneBindings.size(), 5u);
    const int expectedIds[4] = {0, 1, 2, 3};
    const float expectedWeights[4] = {0.1f, 0.2f, 0.3f, 0.25f};
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(vertices[0].boneIds[j], expectedIds[j]) << "slot " << j;
        EXPECT_EQ(vertices[0].weights[j], expectedWeights[j]) << "slot " << j;
    }
    // Two influences or fewer: the remaining slots stay empty.
    EXPECT_EQ(vertices[1].boneIds[0], 1);
    EXPECT_EQ(vertices[1].weights[0], 1.0f);
    for (int j = 1; j < 4; ++j) {
        EXPECT_EQ(vertices[1].boneIds[j], -1);
        EXPECT_EQ(vertices[1].weights[j], 0.0f);
    }
    EXPECT_EQ(model.boneBindings.at("e").id, 4);
}

TEST(ProcessMeshBones, ABoneSharedByTwoMeshesKeepsItsFirstIdAndOffset)
{
    aiMatrix4x4 firstOffset;
    // The two offsets differ so that the check below can tell which one was kept.
    aiMatrix4x4::Translation(aiVector3D(0, -1, 0), firstOffset);
    aiMatrix4x4 secondOffset;
    aiMatrix4x4::Translation(aiVector3D(0, -9, 0), secondOffset);

    auto first = makeMesh({{0, 0, 0}}, nullptr, nullptr);
    // The head's weight is 0, yet the bone still takes id 1.
    addBones(*first, {{"spine", {{0, 1.0f}}, firstOffset}, {"head", {{0, 0.0f}}, aiMatrix4x4()}});
    auto second = makeMesh({{0, 0, 0}}, nullptr, nullptr);
    // The hand is listed before the known spine, so slot order and id order differ: the hand is
    // new and gets id 2 in slot 0, while the spine keeps id 0 in slot 1.
    addBones(*second, {{"hand", {{0, 0.5f}}, aiMatrix4x4()}, {"spine", {{0, 0.5f}}, secondOffset}});

    ImportedModel model;
    // Has to run before the second mesh, since ids are given out as bones are first met in the
    // shared model.
    processMesh(*first, nullptr, model);
    const ImportedMesh built = processMesh(*second, nullptr, model);

    EXPECT_EQ(model.boneCount, 3);
    ASSERT_EQ(model.boneBindings.size(), 3u);
    EXPECT_EQ(model.boneBindings.at("spine").id, 0);
    EXPECT_EQ(model.boneBindings.at("head").id, 1);
    EXPECT_EQ(model.boneBindings.at("hand").id, 2);
    EXPECT_EQ(model.boneBindings.at("spine").offsetMatrix, toGlm(firstOffset));
    EXPECT_EQ(built.vertices[0].boneIds[0], 2);
    EXPECT_EQ(built.vertices[0].boneIds[1], 0);
}

TEST(ProcessMeshBones, AWeightNamingAMissingVertexIsIgnored)
{
    auto mesh = makeMesh({{0, 0, 0}}, nullptr, nullptr);
    // The bad influence comes first on purpose: vertex 7 of a one-vertex mesh must not use up a
    // slot, so the 0.5 lands in slot 0.
    addBones(*mesh, {{"a", {{7, 1.0f}, {0, 0.5f}}, aiMatrix4x4()}});
    ImportedModel model;
    const ImportedMesh built = processMesh(*mesh, nullptr, model);
    EXPECT_EQ(built.vertices[0].boneIds[0], 0);
    EXPECT_EQ(built.vertices[0].weights[0], 0.5f);
    EXPECT_EQ(built.vertices[0].boneIds[1], -1);
}

TEST(ProcessMeshBones, AMeshOfOnlyLinesGivesOutNoBoneIds)
{
    auto lines = makeMesh({{0, 0, 0}, {1, 0, 0}}, nullptr, nullptr);
    setFaces(*lines, {{0, 1}});
    addBones(*lines, {{"wire", {{0, 1.0f}}, aiMatrix4x4()}});
    auto body = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, nullptr, nullptr);
    setFaces(*body, {{0, 1, 2}});
    addBones(*body, {{"spine", {{0, 1.0f}}, aiMatrix4x4()}});

    ImportedModel model;
    // The lines go first. Had they registered their bone, wire would hold id 0 and spine would get
    // 1.
    EXPECT_FALSE(processMesh(*lines, nullptr, model).drawn);
    processMesh(*body, nullptr, model);
    EXPECT_EQ(model.boneCount, 1);
    EXPECT_EQ(model.boneBindings.count("wire"), 0u);
    EXPECT_EQ(model.boneBindings.at("spine").id, 0);
}

// --- material textures and shininess ---

class MaterialFixture : public ::testing::Test {
protected:
    // Imports a one-triangle OBJ using material M of the given material file, and runs
    // processMesh on it against a model whose textures lie in "some/dir".
    ImportedMesh process(const std::string& mtl)
    {
        // Must exist before ReadFile, because the OBJ loader opens the mtllib file during the
        // import and looks beside the model.
        dir.write("m.mtl", mtl);
        const std::string obj = "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nusemtl M\nf 1/1 2/1 3/1\n";
        const aiScene* scene = importer.ReadFile(dir.write("m.obj", obj), aiProcess_Triangulate);
        EXPECT_NE(scene, nullptr) << importer.GetErrorString();
        // ASSERT macros cannot be used in a function that returns a value, so a failed import is
        // recorded above and an empty mesh returned instead of following a null scene.
        if (scene == nullptr || scene->mNumMeshes != 1)
            return ImportedMesh {};
        const aiMesh& mesh = *scene->mMeshes[0];
        EXPECT_LT(mesh.mMaterialIndex, scene->mNumMaterials);
        return processMesh(mesh, scene->mMaterials[mesh.mMaterialIndex], model);
    }

    TempDir dir;
    Assimp::Importer importer;
    // Set before any call to process, because texture paths start with it: d.png becomes
    // some/dir/d.png. The tests create no such folder and compare the paths as text.
    ImportedModel model = [] {
        ImportedModel empty;
        empty.directory = "some/dir";
        return empty;
    }();
};

struct RequestCase {
    const char* name;
    const char* mtl;
    // Listed as diffuse, specular, normal, emission, with file names relative to the model's
    // directory.
    std::vector<std::pair<std::string, std::string>> expected; // file, type
    bool hasDiffuse;
};

// MaterialFixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class MaterialRequestTable : public MaterialFixture, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(MaterialRequestTable, TexturesInBindingOrder)
{
    const RequestCase& c = GetParam();
    const ImportedMesh built = process(c.mtl);
    ASSERT_EQ(built.textures.size(), c.expected.size());
    ASSERT_EQ(model.textures.size(), c.expected.size());
    for (size_t i = 0; i < built.textures.size(); ++i) {
        // The mesh stores indices into the model's list. The model starts empty and no case
        // repeats a file, so entry i is index i.
        EXPECT_EQ(built.textures[i], i);
        EXPECT_EQ(model.textures[i].path, "some/dir/" + c.expected[i].first) << i;
        EXPECT_EQ(model.textures[i].type, c.expected[i].second) << i;
    }
    // A material without a diffuse map raises the flag on both the mesh and the model.
    EXPECT_EQ(built.needsDefaultDiffuse, !c.hasDiffuse);
    EXPECT_EQ(model.needsDefaultDiffuse, !c.hasDiffuse);
}

// AllFourKinds lists its maps in reverse, so the expected order cannot come from the file. In the
// backslash case only the separators change: ..\maps\s.png becomes ../maps/s.png, and the leading
// dots are kept.
INSTANTIATE_TEST_SUITE_P(Materials, MaterialRequestTable,
    ::testing::Values(
        RequestCase {"AllFourKinds", "newmtl M\nmap_Ke e.png\nnorm n.png\nmap_Ks s.png\nmap_Kd d.png\n",
            {{"d.png", "diffuseTexture"}, {"s.png", "specularTexture"}, {"n.png", "normalTexture"},
                {"e.png", "emissionTexture"}},
            true},
        RequestCase {"HeightStandsInForNormal", "newmtl M\nmap_Kd d.png\nmap_bump h.png\n",
            {{"d.png", "diffuseTexture"}, {"h.png", "normalTexture"}}, true},
        RequestCase {"NormalWinsOverHeight", "newmtl M\nmap_bump h.png\nnorm n.png\nmap_Kd d.png\n",
            {{"d.png", "diffuseTexture"}, {"n.png", "normalTexture"}}, true},
        RequestCase {"NoDiffuse", "newmtl M\nmap_Ks s.png\n", {{"s.png", "specularTexture"}}, false},
        RequestCase {"NoTextures", "newmtl M\nKd 1 1 1\n", {}, false},
        // Written by Windows tools: a backslash separates folders there.
        RequestCase {"BackslashesSeparateFolders",
            "newmtl M\nmap_Kd .\\d.png\nmap_Ks ..\\maps\\s.png\nmap_bump maps\\deep\\n.png\n",
            {{"./d.png", "diffuseTexture"}, {"../maps/s.png", "specularTexture"}, {"maps/deep/n.png", "normalTexture"}},
            true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MaterialFixture, AFileNamedAgainIsTheModelsSameEntryWithItsFirstRole)
{
    // Stands for an earlier mesh that used the same file as a specular map. The full path must
    // match, directory included, for the entry to be found.
    model.textures.push_back(ImportedTexture {"some/dir/d.png", "specularTexture", {}});
    const ImportedMesh built = process("newmtl M\nmap_Kd d.png\nmap_Ks s.png\n");
    ASSERT_EQ(model.textures.size(), 2u);
    // d.png resolves to the existing entry 0, and s.png is appended as entry 1.
    EXPECT_EQ(built.textures, (std::vector<std::size_t> {0, 1}));
    EXPECT_EQ(model.textures[0].type, "specularTexture");
    EXPECT_EQ(model.textures[1].path, "some/dir/s.png");
}

TEST(ProcessMeshMaterial, ShininessFromTheMaterialOr32)
{
    auto mesh = makeMesh({{0, 0, 0}}, nullptr, nullptr);
    ImportedModel model;
    aiMaterial without;
    EXPECT_EQ(processMesh(*mesh, &without, model).shininess, 32.0f);
    aiMaterial with;
    const float value = 77.5f;
    // The key and the two zeros are what AI_MATKEY_SHININESS expands to; the 1 is the number of
    // floats.
    with.AddProperty(&value, 1, "$mat.shininess", 0, 0);
    EXPECT_EQ(processMesh(*mesh, &with, model).shininess, 77.5f);
    // Without a material: no textures, no default texture, shininess 32.
    const ImportedMesh bare = processMesh(*mesh, nullptr, model);
    EXPECT_EQ(bare.shininess, 32.0f);
    EXPECT_TRUE(bare.textures.empty());
    // Differs from a material that merely lacks a diffuse map, which does ask for the default
    // texture.
    EXPECT_FALSE(bare.needsDefaultDiffuse);
}

} // namespace
