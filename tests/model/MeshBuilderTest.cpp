/*
 * Checks the steps that turn imported geometry into vertices and indices ready for drawing. Small
 * helpers come first: import flags, the directory of a model path, the report on skipped faces and
 * the conversion of Assimp matrices and quaternions to glm. The tangent tests hand vertices and a
 * triangle list to computeTangents, which writes tangent and bitangent into the vertices in place.
 * The last tests join equal vertices, either over whole arrays with joinIdenticalVertices or one
 * by one with VertexJoiner, and check that indices and colours stay in step with the vertices
 * kept.
 */
#include "model/AssimpConversion.h"
#include "model/MeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace meshbuilder;

TEST(ImportFlags, FlagWordsWithAndWithoutFlippedTextureCoordinates)
{
    // The two words differ in the single bit 0x800000; flipping must leave the other import steps
    // as they are.
    EXPECT_EQ(modelImportFlags(false), 0x4Bu);
    EXPECT_EQ(modelImportFlags(true), 0x80004Bu);
}

struct DirectoryCase {
    const char* name;
    const char* path;
    const char* directory;
};

class ModelDirectoryTable : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(ModelDirectoryTable, DirectoryBeforeTheLastSlash)
{
    const DirectoryCase& c = GetParam();
    EXPECT_EQ(modelDirectory(c.path), c.directory);
}

// A file at the root gives an empty directory rather than ".", so that appending "/" and a file
// name still leads to the root.
INSTANTIATE_TEST_SUITE_P(Paths, ModelDirectoryTable,
    ::testing::Values(DirectoryCase {"Nested", "assets/models/house/house.obj", "assets/models/house"},
        DirectoryCase {"SpacesKept", "assets/models/Medieval tower/tower.obj", "assets/models/Medieval tower"},
        // A bare file name: its textures lie beside it, in the working directory.
        DirectoryCase {"BareFileName", "house.obj", "."}, DirectoryCase {"AtFilesystemRoot", "/house.obj", ""},
        // Only '/' separates directories.
        DirectoryCase {"BackslashIsNoSeparator", "models\\house.obj", "."}),
    [](const auto& info) { return std::string(info.param.name); });

// The skipped count decides the wording: 0 gives an empty line, a count equal to all faces names
// the whole mesh, and anything between gives the number, with its own singular form for 1.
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

// The row with 0 of 0 faces keeps the order of the checks: both counts are equal there, yet the
// result must be empty and not the message for a whole mesh.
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
    // Assimp stores its matrix row by row and glm column by column, so copying the memory straight
    // across would transpose it. Sixteen different values make any swapped pair show.
    const glm::mat4 g = toGlm(m);
    // Element (row r, column c) is g[c][r]; the file's row 0 is 1 2 3 4.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(g[c][r], static_cast<float>(r * 4 + c + 1)) << r << "," << c;
    // A translation stays a translation.
    aiMatrix4x4 t;
    aiMatrix4x4::Translation(aiVector3D(5, 6, 7), t);
    // The w of 1 lets the translation act on the point: (1, 1, 1) + (5, 6, 7) = (6, 7, 8). A
    // transposed matrix would leave x, y and z alone and change w instead.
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

// --- tangents ---

Vertex vertexAt(glm::vec3 position, glm::vec2 uv, glm::vec3 normal)
{
    Vertex v;
    v.position = position;
    v.texCoords = uv;
    v.normal = normal;
    return v;
}

// Compares each component by itself, so a failure shows which axis is off; the text tells apart
// the calls made for one vertex.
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
    // The triangles share the corners 0 and 2, whose tangents therefore gather from both. The
    // texture runs once over two units, so its gradient has length 0.5, and the expected length of
    // 1 shows that the result is normalised.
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
    // The second edge is (0, 1, 0) while its v falls from 1 to 0, so the determinant of the
    // texture edges is 1 * -1 = -1. Dividing by it keeps the tangent at +x and turns the bitangent
    // to -y.
    computeTangents(vertices, {0, 1, 2});
    for (const Vertex& v : vertices) {
        expectNear(v.tangent, {1, 0, 0}, "tangent");
        expectNear(v.bitangent, {0, -1, 0}, "bitangent");
    }
}

TEST(Tangents, TangentIsOrthogonalisedAgainstATiltedNormal)
{
    const glm::vec3 n = glm::normalize(glm::vec3(1, 0, 1));
    // The stored normal is three times unit length, so projecting onto it without normalising
    // first would give a wrong tangent.
    std::vector<Vertex> vertices {vertexAt({0, 0, 0}, {0, 0}, n * 3.0f), vertexAt({1, 0, 0}, {1, 0}, n * 3.0f),
        vertexAt({0, 1, 0}, {0, 1}, n * 3.0f)};
    computeTangents(vertices, {0, 1, 2});
    // Gram-Schmidt by hand: n is about (0.707, 0, 0.707), and (1, 0, 0) less its part along n is
    // (0.5, 0, -0.5), which normalises to (0.707, 0, -0.707). The cross product with n is then +y.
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
    // A copy, because GetParam returns a const reference and computeTangents writes into the
    // vertices.
    DegenerateCase c = GetParam();
    computeTangents(c.vertices, c.indices);
    for (size_t i = 0; i < c.vertices.size(); ++i) {
        const Vertex& v = c.vertices[i];
        const float normalLength = glm::length(v.normal);
        // Mirrors the rule for the fallback axis and avoids dividing by a length of zero, which
        // would make the expected side NaN.
        const glm::vec3 n = normalLength > 0.0f ? v.normal / normalLength : glm::vec3(0, 1, 0);
        for (int k = 0; k < 3; ++k) {
            // Asserted before the lengths and dot products, so that a NaN or an infinity is
            // reported as such and ends the test for this row.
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

// Here +z is up, which differs from the +y fallback, so a normal wrongly replaced by the fallback
// shows in the dot products.
const glm::vec3 up(0, 0, 1);

// Each row takes away something the tangent needs. Collinear coordinates (1, 1) and (2, 2) give
// the determinant 1 * 2 - 1 * 2 = 0. In the row with the bad index, 9 lies beyond three vertices
// and the pair 2, 1 is left over. In the cancelling row the two triangles pull the tangents of
// vertices 0 and 2 towards +x and -x, so their sum is zero although each triangle is sound.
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
    // Vertex 1 belongs both to the full triangle and to the leftover pair, so a stray contribution
    // would show here.
    expectNear(vertices[1].tangent, {1, 0, 0}, "tangent");
}

} // namespace

namespace {

// Builds a vertex in the y = 0 plane with z as its v coordinate. The fields not set here keep
// their defaults, so two calls with the same arguments give vertices that may be joined.
Vertex cornerAt(float x, float z, float u = 0.0f)
{
    Vertex vertex;
    vertex.position = glm::vec3(x, 0.0f, z);
    vertex.normal = glm::vec3(0.0f, 1.0f, 0.0f);
    vertex.texCoords = glm::vec2(u, z);
    return vertex;
}

// Two quads side by side, each corner a vertex of its own as an OBJ import hands them over:
// the shared edge's corners become one vertex each, the triangles keep their corners.
TEST(JoinIdenticalVertices, SharedCornersBecomeOneVertexAndTheTrianglesKeepTheirCorners)
{
    std::vector<Vertex> vertices;
    std::vector<unsigned> indices;
    for (int quad = 0; quad < 2; ++quad) {
        const float x = static_cast<float>(quad);
        const unsigned base = static_cast<unsigned>(vertices.size());
        // The u coordinate follows x, so both quads give the shared edge at x = 1 the same u. A u
        // that started at 0 for each quad would make a seam there and keep the corners apart.
        for (const glm::vec2& corner : {glm::vec2(x, 0), glm::vec2(x + 1, 0), glm::vec2(x + 1, 1), glm::vec2(x, 1)})
            vertices.push_back(cornerAt(corner.x, corner.y, corner.x));
        for (unsigned k : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(base + k);
    }
    // Taken before the join, which rewrites both vectors; the old indices would mean nothing
    // afterwards.
    std::vector<glm::vec3> before;
    for (unsigned index : indices)
        before.push_back(vertices[index].position);
    // An empty colour vector stands for a mesh without vertex colours, and only the vertices are
    // then compared.
    std::vector<glm::vec4> noColors;

    ASSERT_TRUE(joinIdenticalVertices(vertices, indices, noColors));
    // Eight corners less the two repeated at x = 1, z = 0 and z = 1.
    EXPECT_EQ(vertices.size(), 6u);
    ASSERT_EQ(indices.size(), before.size());
    for (std::size_t k = 0; k < indices.size(); ++k) {
        ASSERT_LT(indices[k], vertices.size());
        EXPECT_EQ(vertices[indices[k]].position, before[k]) << "corner " << k;
    }
    // The first quad's corners keep their places.
    EXPECT_EQ(std::vector<unsigned>(indices.begin(), indices.begin() + 6), (std::vector<unsigned> {0, 1, 2, 0, 2, 3}));
}

// Corners at one position that differ in anything else stay apart: a seam in the texture
// coordinates, another normal, another bone weight, another colour.
TEST(JoinIdenticalVertices, CornersThatDifferInAnyAttributeStayApart)
{
    Vertex seam = cornerAt(0, 0, 0.5f);
    Vertex crease = cornerAt(0, 0);
    crease.normal = glm::vec3(1, 0, 0);
    Vertex weighted = cornerAt(0, 0);
    weighted.boneIds[0] = 0;
    weighted.weights[0] = 1.0f;
    std::vector<Vertex> vertices = {cornerAt(0, 0), seam, crease, weighted, cornerAt(0, 0)};
    std::vector<unsigned> indices = {0, 1, 2, 3, 4};
    std::vector<glm::vec4> colors(5, glm::vec4(1.0f));
    colors[4] = glm::vec4(1, 0, 0, 1);
    // False reports that nothing was joined, and the arrays must then be as they were. Vertex 4
    // equals vertex 0 in every field, so its colour alone keeps it apart.
    EXPECT_FALSE(joinIdenticalVertices(vertices, indices, colors));
    EXPECT_EQ(vertices.size(), 5u);
    EXPECT_EQ(indices, (std::vector<unsigned> {0, 1, 2, 3, 4}));

    // Without the colour apart, the last corner is the first again, its colour with it.
    colors[4] = colors[0];
    // Marks the seam vertex, which is not joined, so that the check on colors[1] below can see
    // whether the colours are compacted together with the vertices.
    colors[1] = glm::vec4(0, 0, 1, 1);
    ASSERT_TRUE(joinIdenticalVertices(vertices, indices, colors));
    EXPECT_EQ(vertices.size(), 4u);
    EXPECT_EQ(indices, (std::vector<unsigned> {0, 1, 2, 3, 0}));
    ASSERT_EQ(colors.size(), 4u);
    EXPECT_EQ(colors[1], glm::vec4(0, 0, 1, 1));
}

// Vertices joined as they are read, far more than the joiner first makes room for: every copy
// finds the vertex kept for it after each growth of its table.
TEST(VertexJoiner, EachCopyFindsItsVertexAsTheTableGrows)
{
    std::vector<Vertex> kept;
    std::vector<glm::vec4> colors;
    // The joiner fills kept and colors, which the test reads back after the last add.
    VertexJoiner joiner(kept, &colors, 0);
    std::vector<unsigned> places;
    // The first pass adds 1000 new vertices; the two later passes must add none and return the
    // places from the first. The colour depends on i alone, so copies from different passes match,
    // while vertices that share a colour, such as 0 and 7, still differ in x.
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i < 1000; ++i)
            places.push_back(joiner.add(cornerAt(static_cast<float>(i), 0.0f), glm::vec4(static_cast<float>(i % 7))));
    ASSERT_EQ(kept.size(), 1000u);
    ASSERT_EQ(colors.size(), 1000u);
    for (std::size_t k = 0; k < places.size(); ++k) {
        const int i = static_cast<int>(k % 1000);
        // New vertices are appended in order, so the k-th add must return k modulo 1000: add 2005
        // gives 5.
        ASSERT_EQ(places[k], static_cast<unsigned>(i)) << "add " << k;
        EXPECT_EQ(kept[places[k]].position.x, static_cast<float>(i));
        EXPECT_EQ(colors[places[k]], glm::vec4(static_cast<float>(i % 7)));
    }
}

} // namespace
