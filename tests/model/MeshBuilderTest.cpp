#include "model/AssimpConversion.h"
#include "model/MeshBuilder.h"

#include "support/TempDir.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/mesh.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace meshbuilder;

// A hand-made Assimp mesh: n vertices at the given positions, optional normals and UVs.
std::unique_ptr<aiMesh> makeMesh(const std::vector<aiVector3D>& positions, const std::vector<aiVector3D>* normals,
    const std::vector<aiVector3D>* uvs)
{
    auto mesh = std::make_unique<aiMesh>();
    mesh->mNumVertices = static_cast<unsigned>(positions.size());
    mesh->mVertices = new aiVector3D[positions.size()];
    for (size_t i = 0; i < positions.size(); ++i)
        mesh->mVertices[i] = positions[i];
    if (normals) {
        mesh->mNormals = new aiVector3D[positions.size()];
        for (size_t i = 0; i < positions.size(); ++i)
            mesh->mNormals[i] = (*normals)[i];
    }
    if (uvs) {
        mesh->mTextureCoords[0] = new aiVector3D[positions.size()];
        mesh->mNumUVComponents[0] = 2;
        for (size_t i = 0; i < positions.size(); ++i)
            mesh->mTextureCoords[0][i] = (*uvs)[i];
    }
    return mesh;
}

struct Influence {
    unsigned vertex;
    float weight;
};

struct BoneSpec {
    std::string name;
    std::vector<Influence> influences;
    aiMatrix4x4 offset;
};

void addBones(aiMesh& mesh, const std::vector<BoneSpec>& bones)
{
    mesh.mNumBones = static_cast<unsigned>(bones.size());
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

TEST(ImportFlags, FlagWordsWithAndWithoutFlippedTextureCoordinates)
{
    EXPECT_EQ(modelImportFlags(false), 0x4Bu);
    EXPECT_EQ(modelImportFlags(true), 0x80004Bu);
}

struct DirectoryCase {
    const char* name;
    const char* path;
    const char* directory;
    const char* texture;
};

class ModelDirectoryTable : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(ModelDirectoryTable, DirectoryAndTexturePath)
{
    const DirectoryCase& c = GetParam();
    EXPECT_EQ(modelDirectory(c.path), c.directory);
    EXPECT_EQ(texturePath(modelDirectory(c.path), "wood.png"), c.texture);
}

INSTANTIATE_TEST_SUITE_P(Paths, ModelDirectoryTable,
    ::testing::Values(DirectoryCase {"Nested", "assets/models/house/house.obj", "assets/models/house",
                          "assets/models/house/wood.png"},
        DirectoryCase {"SpacesKept", "assets/models/Medieval tower/tower.obj", "assets/models/Medieval tower",
            "assets/models/Medieval tower/wood.png"},
        // A bare file name: its textures lie beside it, in the working directory.
        DirectoryCase {"BareFileName", "house.obj", ".", "./wood.png"},
        DirectoryCase {"AtFilesystemRoot", "/house.obj", "", "/wood.png"},
        // Only '/' separates directories.
        DirectoryCase {"BackslashIsNoSeparator", "models\\house.obj", ".", "./wood.png"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildVertices, CopiesPositionsNormalsAndFirstTextureCoordinates)
{
    const std::vector<aiVector3D> positions {{1, 2, 3}, {4, 5, 6}};
    const std::vector<aiVector3D> normals {{0, 0, 1}, {1, 0, 0}};
    const std::vector<aiVector3D> uvs {{0.25f, 0.75f, 9.0f}, {1.0f, 0.5f, 9.0f}};
    auto mesh = makeMesh(positions, &normals, &uvs);

    const std::vector<Vertex> vertices = buildVertices(*mesh);
    ASSERT_EQ(vertices.size(), 2u);
    EXPECT_EQ(vertices[1].position, glm::vec3(4, 5, 6));
    EXPECT_EQ(vertices[1].normal, glm::vec3(1, 0, 0));
    EXPECT_EQ(vertices[0].texCoords, glm::vec2(0.25f, 0.75f));
    for (const Vertex& v : vertices) {
        EXPECT_EQ(v.tangent, glm::vec3(0.0f));
        EXPECT_EQ(v.bitangent, glm::vec3(0.0f));
        for (int j = 0; j < MAX_BONE_INFLUENCE; ++j) {
            EXPECT_EQ(v.boneIds[j], -1);
            EXPECT_EQ(v.weights[j], 0.0f);
        }
    }
}

TEST(BuildVertices, MissingNormalsPointUpAndMissingTextureCoordinatesAreZero)
{
    auto mesh = makeMesh({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, nullptr, nullptr);
    const std::vector<Vertex> vertices = buildVertices(*mesh);
    ASSERT_EQ(vertices.size(), 3u);
    for (const Vertex& v : vertices) {
        EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
        EXPECT_EQ(v.texCoords, glm::vec2(0, 0));
    }
}

TEST(BuildVertices, ImportedObjWithoutNormalsOrTextureCoordinates)
{
    TempDir dir;
    const std::string path = dir.write("bare.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, aiProcess_Triangulate);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    ASSERT_EQ(scene->mNumMeshes, 1u);
    const std::vector<Vertex> vertices = buildVertices(*scene->mMeshes[0]);
    ASSERT_EQ(vertices.size(), 3u);
    EXPECT_EQ(vertices[1].position, glm::vec3(1, 0, 0));
    for (const Vertex& v : vertices) {
        EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
        EXPECT_EQ(v.texCoords, glm::vec2(0, 0));
    }
    EXPECT_EQ(collectIndices(*scene->mMeshes[0]).size(), 3u);
}

// Gives the mesh one face per list, each with as many indices as the list holds.
void setFaces(aiMesh& mesh, const std::vector<std::vector<unsigned>>& faces)
{
    mesh.mNumFaces = static_cast<unsigned>(faces.size());
    mesh.mFaces = new aiFace[faces.size()];
    for (size_t f = 0; f < faces.size(); ++f) {
        mesh.mFaces[f].mNumIndices = static_cast<unsigned>(faces[f].size());
        mesh.mFaces[f].mIndices = new unsigned[faces[f].size()];
        std::copy(faces[f].begin(), faces[f].end(), mesh.mFaces[f].mIndices);
    }
}

struct FaceCase {
    const char* name;
    std::vector<std::vector<unsigned>> faces;
    std::vector<unsigned> indices; // the triangle list drawn
    size_t skipped;                // faces that are lines or points
};

class FaceTable : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FaceTable, OnlyTrianglesReachTheIndexList)
{
    const FaceCase& c = GetParam();
    auto mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 2, 0}}, nullptr, nullptr);
    setFaces(*mesh, c.faces);
    EXPECT_EQ(collectIndices(*mesh), c.indices);
    EXPECT_EQ(nonTriangleFaces(*mesh), c.skipped);
}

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
    const aiScene* scene = importer.ReadFile(path, modelImportFlags(false));
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    ASSERT_EQ(scene->mNumMeshes, 3u);
    const size_t expectedTriangleIndices[] = {0, 0, 3};
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        SCOPED_TRACE(mesh.mName.C_Str());
        EXPECT_EQ(collectIndices(mesh).size(), expectedTriangleIndices[m]);
        EXPECT_GT(nonTriangleFaces(mesh), 0u);
    }
}

struct SkipReportCase {
    const char* name;
    const char* meshName;
    size_t skipped;
    size_t faces;
    const char* line;
};

class SkipReportTable : public ::testing::TestWithParam<SkipReportCase> {};

TEST_P(SkipReportTable, OneLinePerMeshWithLinesOrPoints)
{
    const SkipReportCase& c = GetParam();
    EXPECT_EQ(skippedFacesReport(c.meshName, c.skipped, c.faces), c.line);
}

INSTANTIATE_TEST_SUITE_P(Reports, SkipReportTable,
    ::testing::Values(SkipReportCase {"NothingSkipped", "hull", 0, 12, ""},
        SkipReportCase {"NoFacesAtAll", "empty", 0, 0, ""},
        SkipReportCase {"WholeMesh", "wires", 3, 3, "Skipping mesh \"wires\": it has no triangles, only lines or points"},
        SkipReportCase {"SomeFaces", "hull", 2, 14, "Skipping 2 faces of mesh \"hull\" that are lines or points"},
        SkipReportCase {"OneFace", "", 1, 5, "Skipping 1 face of mesh \"\" that is a line or a point"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AssimpConversion, KeepsTheMathematicalMatrix)
{
    const aiMatrix4x4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const glm::mat4 g = toGlm(m);
    // Element (row r, column c) is g[c][r]; the file's row 0 is 1 2 3 4.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(g[c][r], static_cast<float>(r * 4 + c + 1)) << r << "," << c;
    // A translation stays a translation.
    aiMatrix4x4 t;
    aiMatrix4x4::Translation(aiVector3D(5, 6, 7), t);
    EXPECT_EQ(toGlm(t) * glm::vec4(1, 1, 1, 1), glm::vec4(6, 7, 8, 1));
}

TEST(AssimpConversion, QuaternionComponentsByName)
{
    const glm::quat q = toGlm(aiQuaternion(0.1f, 0.2f, 0.3f, 0.4f)); // w, x, y, z
    EXPECT_EQ(q.w, 0.1f);
    EXPECT_EQ(q.x, 0.2f);
    EXPECT_EQ(q.y, 0.3f);
    EXPECT_EQ(q.z, 0.4f);
}

TEST(BoneWeights, SlotsFillInOrderOfArrivalAndAFifthInfluenceIsDropped)
{
    auto mesh = makeMesh({{0, 0, 0}, {1, 0, 0}}, nullptr, nullptr);
    addBones(*mesh,
        {{"a", {{0, 0.1f}}, aiMatrix4x4()}, {"b", {{0, 0.2f}, {1, 1.0f}}, aiMatrix4x4()},
            {"c", {{0, 0.3f}}, aiMatrix4x4()}, {"d", {{0, 0.25f}}, aiMatrix4x4()},
            {"e", {{0, 0.15f}}, aiMatrix4x4()}});
    std::vector<Vertex> vertices = buildVertices(*mesh);
    BoneBindingMap bindings;
    int boneCount = 0;
    extractBoneWeights(vertices, *mesh, bindings, boneCount);

    EXPECT_EQ(boneCount, 5);
    EXPECT_EQ(bindings.size(), 5u);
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
    EXPECT_EQ(bindings.at("e").id, 4);
}

TEST(BoneWeights, ABoneSharedByTwoMeshesKeepsItsFirstIdAndOffset)
{
    aiMatrix4x4 firstOffset;
    aiMatrix4x4::Translation(aiVector3D(0, -1, 0), firstOffset);
    aiMatrix4x4 secondOffset;
    aiMatrix4x4::Translation(aiVector3D(0, -9, 0), secondOffset);

    auto first = makeMesh({{0, 0, 0}}, nullptr, nullptr);
    addBones(*first, {{"spine", {{0, 1.0f}}, firstOffset}, {"head", {{0, 0.0f}}, aiMatrix4x4()}});
    auto second = makeMesh({{0, 0, 0}}, nullptr, nullptr);
    addBones(*second, {{"hand", {{0, 0.5f}}, aiMatrix4x4()}, {"spine", {{0, 0.5f}}, secondOffset}});

    BoneBindingMap bindings;
    int boneCount = 0;
    std::vector<Vertex> firstVertices = buildVertices(*first);
    extractBoneWeights(firstVertices, *first, bindings, boneCount);
    std::vector<Vertex> secondVertices = buildVertices(*second);
    extractBoneWeights(secondVertices, *second, bindings, boneCount);

    EXPECT_EQ(boneCount, 3);
    ASSERT_EQ(bindings.size(), 3u);
    EXPECT_EQ(bindings.at("spine").id, 0);
    EXPECT_EQ(bindings.at("head").id, 1);
    EXPECT_EQ(bindings.at("hand").id, 2);
    EXPECT_EQ(bindings.at("spine").offsetMatrix, toGlm(firstOffset));
    EXPECT_EQ(secondVertices[0].boneIds[0], 2);
    EXPECT_EQ(secondVertices[0].boneIds[1], 0);
}

TEST(BoneWeights, AWeightNamingAMissingVertexIsIgnored)
{
    auto mesh = makeMesh({{0, 0, 0}}, nullptr, nullptr);
    addBones(*mesh, {{"a", {{7, 1.0f}, {0, 0.5f}}, aiMatrix4x4()}});
    std::vector<Vertex> vertices = buildVertices(*mesh);
    BoneBindingMap bindings;
    int boneCount = 0;
    extractBoneWeights(vertices, *mesh, bindings, boneCount);
    EXPECT_EQ(vertices[0].boneIds[0], 0);
    EXPECT_EQ(vertices[0].weights[0], 0.5f);
    EXPECT_EQ(vertices[0].boneIds[1], -1);
}

// --- tangents ---

Vertex vertexAt(glm::vec3 position, glm::vec2 uv, glm::vec3 normal)
{
    Vertex v;
    v.position = position;
    v.texCoords = uv;
    v.normal = normal;
    return v;
}

void expectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST(Tangents, QuadInTheXYPlaneWithTextureCoordinatesAlongXY)
{
    const glm::vec3 n(0, 0, 1);
    std::vector<Vertex> vertices {vertexAt({0, 0, 0}, {0, 0}, n), vertexAt({2, 0, 0}, {1, 0}, n),
        vertexAt({2, 2, 0}, {1, 1}, n), vertexAt({0, 2, 0}, {0, 1}, n)};
    computeTangents(vertices, {0, 1, 2, 0, 2, 3});
    for (const Vertex& v : vertices) {
        expectNear(v.tangent, {1, 0, 0}, "tangent");
        expectNear(v.bitangent, {0, 1, 0}, "bitangent");
        EXPECT_EQ(v.normal, n) << "the stored normal is not changed";
    }
}

TEST(Tangents, MirroredTextureCoordinatesFlipTheBitangent)
{
    const glm::vec3 n(0, 0, 1);
    // v runs downward: the bitangent follows the texture, opposite to cross(n, t).
    std::vector<Vertex> vertices {vertexAt({0, 0, 0}, {0, 1}, n), vertexAt({1, 0, 0}, {1, 1}, n),
        vertexAt({0, 1, 0}, {0, 0}, n)};
    computeTangents(vertices, {0, 1, 2});
    for (const Vertex& v : vertices) {
        expectNear(v.tangent, {1, 0, 0}, "tangent");
        expectNear(v.bitangent, {0, -1, 0}, "bitangent");
    }
}

TEST(Tangents, TangentIsOrthogonalisedAgainstATiltedNormal)
{
    const glm::vec3 n = glm::normalize(glm::vec3(1, 0, 1));
    std::vector<Vertex> vertices {vertexAt({0, 0, 0}, {0, 0}, n * 3.0f), vertexAt({1, 0, 0}, {1, 0}, n * 3.0f),
        vertexAt({0, 1, 0}, {0, 1}, n * 3.0f)};
    computeTangents(vertices, {0, 1, 2});
    const glm::vec3 expected = glm::normalize(glm::vec3(1, 0, 0) - n * glm::dot(n, glm::vec3(1, 0, 0)));
    for (const Vertex& v : vertices) {
        expectNear(v.tangent, expected, "tangent");
        expectNear(v.bitangent, glm::cross(n, expected), "bitangent");
    }
}

struct DegenerateCase {
    const char* name;
    std::vector<Vertex> vertices;
    std::vector<unsigned> indices;
};

class DegenerateTangentTable : public ::testing::TestWithParam<DegenerateCase> {};

// Whatever the input, every vertex ends with a finite, unit, orthogonal frame around its
// normal (or around +y when the normal has no direction).
TEST_P(DegenerateTangentTable, GivesAFiniteOrthonormalFrame)
{
    DegenerateCase c = GetParam();
    computeTangents(c.vertices, c.indices);
    for (size_t i = 0; i < c.vertices.size(); ++i) {
        const Vertex& v = c.vertices[i];
        const float normalLength = glm::length(v.normal);
        const glm::vec3 n = normalLength > 0.0f ? v.normal / normalLength : glm::vec3(0, 1, 0);
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(std::isfinite(v.tangent[k])) << "vertex " << i;
            ASSERT_TRUE(std::isfinite(v.bitangent[k])) << "vertex " << i;
        }
        EXPECT_NEAR(glm::length(v.tangent), 1.0f, 1e-5f) << "vertex " << i;
        EXPECT_NEAR(glm::length(v.bitangent), 1.0f, 1e-5f) << "vertex " << i;
        EXPECT_NEAR(glm::dot(v.tangent, n), 0.0f, 1e-5f) << "vertex " << i;
        EXPECT_NEAR(glm::dot(v.bitangent, n), 0.0f, 1e-5f) << "vertex " << i;
        EXPECT_NEAR(glm::dot(v.tangent, v.bitangent), 0.0f, 1e-5f) << "vertex " << i;
    }
}

const glm::vec3 up(0, 0, 1);

INSTANTIATE_TEST_SUITE_P(Frames, DegenerateTangentTable,
    ::testing::Values(
        DegenerateCase {"AllTextureCoordinatesEqual",
            {vertexAt({0, 0, 0}, {0.5f, 0.5f}, up), vertexAt({1, 0, 0}, {0.5f, 0.5f}, up),
                vertexAt({0, 1, 0}, {0.5f, 0.5f}, up)},
            {0, 1, 2}},
        DegenerateCase {"CollinearTextureCoordinates",
            {vertexAt({0, 0, 0}, {0, 0}, up), vertexAt({1, 0, 0}, {1, 1}, up), vertexAt({0, 1, 0}, {2, 2}, up)},
            {0, 1, 2}},
        DegenerateCase {"ZeroNormals",
            {vertexAt({0, 0, 0}, {0, 0}, {0, 0, 0}), vertexAt({1, 0, 0}, {1, 0}, {0, 0, 0}),
                vertexAt({0, 1, 0}, {0, 1}, {0, 0, 0})},
            {0, 1, 2}},
        // The texture's u axis runs along the stored normal.
        DegenerateCase {"TangentParallelToNormal",
            {vertexAt({0, 0, 0}, {0, 0}, {1, 0, 0}), vertexAt({1, 0, 0}, {1, 0}, {1, 0, 0}),
                vertexAt({0, 1, 0}, {0, 1}, {1, 0, 0})},
            {0, 1, 2}},
        DegenerateCase {"VertexInNoTriangle",
            {vertexAt({0, 0, 0}, {0, 0}, up), vertexAt({1, 0, 0}, {1, 0}, up), vertexAt({0, 1, 0}, {0, 1}, up),
                vertexAt({5, 5, 5}, {0, 0}, {0, 1, 0})},
            {0, 1, 2}},
        DegenerateCase {"ZeroAreaTriangle",
            {vertexAt({0, 0, 0}, {0, 0}, up), vertexAt({0, 0, 0}, {1, 0}, up), vertexAt({0, 0, 0}, {0, 1}, up)},
            {0, 1, 2}},
        DegenerateCase {"TrailingIncompleteTripleAndIndexOutOfRange",
            {vertexAt({0, 0, 0}, {0, 0}, up), vertexAt({1, 0, 0}, {1, 0}, up), vertexAt({0, 1, 0}, {0, 1}, up)},
            {0, 1, 2, 0, 1, 9, 2, 1}},
        DegenerateCase {"OppositeTrianglesCancel",
            {vertexAt({0, 0, 0}, {0, 0}, up), vertexAt({1, 0, 0}, {1, 0}, up), vertexAt({0, 1, 0}, {0, 1}, up),
                vertexAt({-1, 0, 0}, {1, 0}, up)},
            {0, 1, 2, 0, 3, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tangents, TrailingIncompleteTripleIsIgnored)
{
    const glm::vec3 n(0, 0, 1);
    std::vector<Vertex> vertices {vertexAt({0, 0, 0}, {0, 0}, n), vertexAt({1, 0, 0}, {1, 0}, n),
        vertexAt({0, 1, 0}, {0, 1}, n), vertexAt({0, 0, 0}, {0, 1}, n)};
    // The pair (3, 1) would turn the tangent if it formed a triangle with anything.
    computeTangents(vertices, {0, 1, 2, 3, 1});
    expectNear(vertices[1].tangent, {1, 0, 0}, "tangent");
}

// --- material textures ---

class MaterialFixture : public ::testing::Test {
protected:
    const aiMaterial& material(const std::string& mtl, unsigned index)
    {
        dir.write("m.mtl", mtl);
        const std::string obj = "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nusemtl M\nf 1/1 2/1 3/1\n";
        scene = importer.ReadFile(dir.write("m.obj", obj), aiProcess_Triangulate);
        EXPECT_NE(scene, nullptr) << importer.GetErrorString();
        EXPECT_LT(index, scene->mNumMaterials);
        return *scene->mMaterials[index];
    }

    TempDir dir;
    Assimp::Importer importer;
    const aiScene* scene = nullptr;
};

struct RequestCase {
    const char* name;
    const char* mtl;
    std::vector<std::pair<std::string, std::string>> expected; // file, type
    bool hasDiffuse;
};

class MaterialRequestTable : public MaterialFixture, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(MaterialRequestTable, TexturesInBindingOrder)
{
    const RequestCase& c = GetParam();
    const aiMaterial& m = material(c.mtl, 1);
    const std::vector<TextureRequest> requests = materialTextureRequests(m, "some/dir");
    ASSERT_EQ(requests.size(), c.expected.size());
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].path, "some/dir/" + c.expected[i].first) << i;
        EXPECT_EQ(requests[i].type, c.expected[i].second) << i;
    }
    EXPECT_EQ(hasDiffuseTexture(m), c.hasDiffuse);
}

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

TEST(MaterialShininess, ReadFromTheMaterialOr32WhenAbsent)
{
    aiMaterial without;
    EXPECT_EQ(materialShininess(without), 32.0f);
    aiMaterial with;
    const float value = 77.5f;
    with.AddProperty(&value, 1, "$mat.shininess", 0, 0);
    EXPECT_EQ(materialShininess(with), 77.5f);
}

} // namespace
