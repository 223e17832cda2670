/*
 * Builds terrains from small heightmaps written to a temporary directory and compares them with
 * fixed numbers: printed lines, world size, vertex buffer, uniforms, height queries and the state
 * a draw leaves behind. The fixture prepares the shader program first; a typical test then writes
 * a map, hands its path to buildTerrain and inspects what comes back. Much of the evidence is read
 * with glGet calls, which answer for whatever is bound or active at that moment, so the order of
 * statements inside a test matters. The terrain is a local of the test body and is destroyed
 * before the fixture's shader, which its constructor received by reference.
 */
#include "environment/Terrain.h"

#include "gpu/Shader.h"
#include "gpu/TextureFixtures.h"
#include "support/GLTestEnvironment.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <glm/gtc/type_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using gltest::GLTest;

// The grid is 64 x 64 patches whatever the map's size: 64 x 64 = 4096 patches, and 4096 x 4 =
// 16384 control points. A change of resolution changes both numbers here and the buffer sizes
// checked further down.
const std::string constructionLines =
    "Loaded 4096 patches of 4 control points each\nProcessing 16384 vertices in vertex shader\n";

// Owns the terrain and keeps the text its constructor wrote to stdout, so one build serves both
// kinds of check.
struct Built {
    std::unique_ptr<Terrain> terrain;
    std::string output;
};

// Capture starts before the constructor and ends after it, so the output holds what construction
// printed and nothing from the test itself. GoogleTest allows one stdout capture at a time, so
// don't call this while another is open.
Built buildTerrain(Shader& shader, const std::string& heightmapPath)
{
    testing::internal::CaptureStdout();
    auto terrain = std::make_unique<Terrain>(shader, heightmapPath);
    return {std::move(terrain), testing::internal::GetCapturedStdout()};
}

bool endsWith(const std::string& text, const std::string& end)
{
    // The length check comes first because the subtraction is unsigned: a text shorter than the
    // ending would wrap to a huge position and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class TerrainGLTest : public GLTest {
protected:
    // The base set-up runs before any other step. Stderr is captured around the program build and
    // the text dropped, so messages from that build stay out of the test log; a build problem
    // shows up only through the checks that follow.
    void SetUp() override
    {
        GLTest::SetUp();
        testing::internal::CaptureStderr();
        buildTerrainProgram(shader);
        testing::internal::GetCapturedStderr();
    }

    Shader shader;
    TempDir dir;
};

TEST_F(TerrainGLTest, BuildsTheGridFromTheHeightmapAndPrintsTwoLines)
{
    // The map is 64 wide and 32 high. At half a unit per pixel that gives a world of 32 x 16, with
    // the first control point at half the extent on the negative side: x = -16, z = -8.
    const std::string path = dir.file("map.png");
    ASSERT_TRUE(fixtures::writeSolidPng(path, 64, 32, 1, {200}));
    const Built built = buildTerrain(shader, path);
    EXPECT_TRUE(endsWith(built.output, constructionLines)) << built.output;
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // "begins with". The size is printed with the height first, hence 32x64 for a map 64 pixels
    // wide.
    EXPECT_EQ(built.output.rfind("Loaded texture from: " + path + " size: 32x64 with 1 channels\n", 0), 0u) << built.output;

    const Terrain& terrain = *built.terrain;
    EXPECT_EQ(terrain.worldWidth, 32);
    EXPECT_EQ(terrain.worldDepth, 16);
    EXPECT_EQ(terrain.patchVertices, 4u);
    EXPECT_EQ(terrain.resolution, 64u);
    EXPECT_EQ(terrain.pixelScale, 0.5f);
    // 16384 control points of 5 floats each make 81920. This is an assertion because the next
    // checks index into the vector.
    ASSERT_EQ(terrain.vertices.size(), 81920u);
    EXPECT_EQ(terrain.vertices[0], -16.0f);
    EXPECT_EQ(terrain.vertices[2], -8.0f);
    EXPECT_NE(terrain.heightMap.data, nullptr) << "the map's pixels stay for the height query";
}

TEST_F(TerrainGLTest, A1025PixelWideMapIs512UnitsWide)
{
    // Odd sizes lose their half unit: 1025 x 0.5 = 512.5 becomes 512, and 3 x 0.5 = 1.5 becomes 1.
    const std::string path = dir.file("wide.png");
    ASSERT_TRUE(fixtures::writeSolidPng(path, 1025, 3, 1, {10}));
    const Built built = buildTerrain(shader, path);
    EXPECT_EQ(built.terrain->worldWidth, 512);
    EXPECT_EQ(built.terrain->worldDepth, 1);
}

TEST_F(TerrainGLTest, UploadsTheControlPointsWithTheirLayout)
{
    const std::string path = dir.file("map.png");
    ASSERT_TRUE(fixtures::writeSolidPng(path, 16, 16, 1, {50}));
    const Built built = buildTerrain(shader, path);
    const Terrain& terrain = *built.terrain;
    ASSERT_NE(terrain.vao, 0u);
    ASSERT_NE(terrain.vbo, 0u);

    // The attribute queries below read from the bound vertex array, so they describe this terrain
    // only if its array is still bound after construction.
    GLint boundVao = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundVao);
    EXPECT_EQ(static_cast<GLuint>(boundVao), terrain.vao) << "the vertex array stays bound";
    GLint size = 0;
    // The array buffer binding is not part of the vertex array's state, so the buffer is bound
    // here explicitly before its size and contents are read. 81920 floats of 4 bytes are 327680
    // bytes.
    glBindBuffer(GL_ARRAY_BUFFER, terrain.vbo);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 327680);
    std::vector<float> stored(81920);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, 327680, stored.data());
    EXPECT_EQ(stored, terrain.vertices);

    // One expected vertex attribute; the offset is in bytes from the start of a control point.
    struct Attribute {
        GLuint location;
        GLint components;
        GLintptr offset;
    };
    // A control point is x, y, z, u, v. Position takes location 0 with 3 floats at byte 0, texture
    // coordinates take location 1 with 2 floats at byte 12, and the stride is 5 x 4 = 20 bytes.
    for (const Attribute& a : {Attribute {0, 3, 0}, Attribute {1, 2, 12}}) {
        SCOPED_TRACE("attribute " + std::to_string(a.location));
        GLint value = 0;
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
        EXPECT_EQ(value, GL_TRUE);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &value);
        EXPECT_EQ(value, a.components);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &value);
        EXPECT_EQ(value, 20);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &value);
        EXPECT_EQ(value, GL_FLOAT);
        glGetVertexAttribiv(a.location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &value);
        EXPECT_EQ(value, GL_FALSE);
        void* pointer = nullptr;
        glGetVertexAttribPointerv(a.location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_EQ(reinterpret_cast<GLintptr>(pointer), a.offset);
    }
    // The patch size belongs to the context and not to the vertex array, so it needs its own
    // check.
    GLint patchVertices = 0;
    glGetIntegerv(GL_PATCH_VERTICES, &patchVertices);
    EXPECT_EQ(patchVertices, 4);
}

TEST_F(TerrainGLTest, SetsTheFixedUniformsOfTheProgram)
{
    const std::string path = dir.file("map.png");
    ASSERT_TRUE(fixtures::writeSolidPng(path, 16, 16, 1, {50}));
    const Built built = buildTerrain(shader, path);
    // The position in this array is the texture unit the sampler must read from, so the order
    // matters: heightMap is unit 0 and snowNormal is unit 6.
    const char* samplers[] = {"heightMap", "rockDiffuse", "rockNormal", "grassDiffuse", "grassNormal", "snowDiffuse",
        "snowNormal"};
    for (int unit = 0; unit < 7; ++unit) {
        // Starting from -1 means a query that writes nothing cannot pass for unit 0.
        GLint value = -1;
        glGetUniformiv(shader.id, glGetUniformLocation(shader.id, samplers[unit]), &value);
        EXPECT_EQ(value, unit) << samplers[unit];
    }
    // glGetUniform reads from the program named by its id, so the program need not be current. The
    // light direction is stored as (1, 1, 1) without normalising, while the view position is that
    // vector at unit length: 1 / sqrt(3) = 0.57735.
    glm::vec3 lightDir(0.0f);
    glm::vec3 viewPos(0.0f);
    glGetUniformfv(shader.id, glGetUniformLocation(shader.id, "lightDir"), glm::value_ptr(lightDir));
    glGetUniformfv(shader.id, glGetUniformLocation(shader.id, "viewPos"), glm::value_ptr(viewPos));
    EXPECT_EQ(lightDir, glm::vec3(1.0f));
    EXPECT_NEAR(viewPos.x, 0.57735026f, 1e-6f);
    EXPECT_NEAR(viewPos.y, 0.57735026f, 1e-6f);
    EXPECT_NEAR(viewPos.z, 0.57735026f, 1e-6f);
}

// A 4 x 4 RGB map (world 2 x 2): red values per pixel, green and blue set to mislead.
struct HeightCase {
    const char* name;
    float x;
    float z;
    float expected;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second copy of the
// GoogleTest base class beside the one TerrainGLTest already has.
class HeightTable : public TerrainGLTest, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(HeightTable, ReadsTheRedChannelOfTheNearestPixel)
{
    // Rows of four, from the nearest z to the farthest. Position (0, 0) maps to column (0 + 1) / 2
    // x 4 = 2 and row 2, which is index 2 x 4 + 2 = 10, the value 128. Reading green by mistake
    // would give 77 / 255 x 100 - 100 = -69.8 everywhere.
    const unsigned char reds[16] = {255, 1, 2, 3, 4, 5, 6, 7, 8, 9, 128, 11, 12, 13, 14, 0};
    std::vector<unsigned char> pixels;
    for (unsigned char red : reds)
        pixels.insert(pixels.end(), {red, 77, 200});
    const std::string path = dir.file("rgb.png");
    ASSERT_TRUE(fixtures::writePng(path, 4, 4, 3, pixels));
    const Built built = buildTerrain(shader, path);
    // The coordinates in the table assume a world from -1 to 1, so a different size makes the
    // height comparison meaningless.
    ASSERT_EQ(built.terrain->worldWidth, 2);
    const HeightCase& c = GetParam();
    // One step of the red byte changes the height by about 0.39, so this tolerance still tells
    // neighbouring byte values apart.
    EXPECT_NEAR(built.terrain->getHeight(c.x, c.z), c.expected, 1e-4f);
}

// SecondColumnFirstRow and FirstColumnSecondRow mirror each other: x = -0.4 gives column 0.6 / 2 x
// 4 = 1.2, cut to 1, and index 1 holds 1, while z = -0.4 gives row 1 and index 4 holds 4. Swapping
// x and z would exchange the two results. The points beyond the corners must read the edge pixel.
INSTANTIATE_TEST_SUITE_P(Points, HeightTable,
    ::testing::Values(HeightCase {"CentreReadsPixelTwoTwo", 0.0f, 0.0f, 128.0f / 255.0f * 100.0f - 100.0f},
        HeightCase {"NearCornerIsWhite", -1.0f, -1.0f, 0.0f}, HeightCase {"FarCornerIsBlack", 1.0f, 1.0f, -100.0f},
        HeightCase {"BeyondNearCorner", -50.0f, -9.0f, 0.0f}, HeightCase {"BeyondFarCorner", 7.0f, 90.0f, -100.0f},
        HeightCase {"SecondColumnFirstRow", -0.4f, -0.9f, 1.0f / 255.0f * 100.0f - 100.0f},
        HeightCase {"FirstColumnSecondRow", -0.9f, -0.4f, 4.0f / 255.0f * 100.0f - 100.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed load still yields a usable object: the full grid is announced, the world is 0 x 0, and
// each height query must return exactly -100 without dividing by the zero extent.
TEST_F(TerrainGLTest, AMissingHeightmapGivesAFlatGroundAtMinus100AndDrawsNothing)
{
    const std::string path = dir.file("absent.png");
    const Built built = buildTerrain(shader, path);
    EXPECT_EQ(built.output.rfind("Failed to load texture: " + path + "\n", 0), 0u) << built.output;
    EXPECT_TRUE(endsWith(built.output, constructionLines));
    const Terrain& terrain = *built.terrain;
    EXPECT_EQ(terrain.worldWidth, 0);
    EXPECT_EQ(terrain.worldDepth, 0);
    for (float x : {-1000.0f, 0.0f, 3.5f})
        EXPECT_EQ(terrain.getHeight(x, -x), -100.0f);
    // Nothing to draw, and no GL error on the way (the fixture counts them).
    glEnable(GL_CULL_FACE);
    renderTerrainPass(built.terrain.get(), shader, glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f), 0, glm::mat4(1.0f),
        TessellationSettings {glm::vec3(0.0f), 3.0f, 210.0f, 0.0f, 60.0f});
    glFinish();
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

// Starts from a state the pass has to change (no program in use) and one it has to preserve
// (culling on), then reads back what the draw left.
TEST_F(TerrainGLTest, TheDrawSetsItsUniformsBindsTheShadowMapAndLeavesCullingAsSet)
{
    const std::string path = dir.file("map.png");
    ASSERT_TRUE(fixtures::writeSolidPng(path, 32, 32, 1, {90}));
    const Built built = buildTerrain(shader, path);
    GLuint shadow = 0;
    glGenTextures(1, &shadow);
    glBindTexture(GL_TEXTURE_2D, shadow);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, 8, 8, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);

    // The matrices differ from one another, so a value stored under the wrong name shows up. A
    // glm::mat4 built from 0.5 has 0.5 on its diagonal and zeros elsewhere.
    glm::mat4 model(1.0f);
    glm::mat4 view(1.0f);
    view[3] = glm::vec4(0.0f, -5.0f, -20.0f, 1.0f);
    glm::mat4 projection(1.0f);
    projection[2][3] = -1.0f;
    glm::mat4 lightSpace(0.5f);
    glEnable(GL_CULL_FACE);
    glUseProgram(0);
    renderTerrainPass(built.terrain.get(), shader, model, view, projection, shadow, lightSpace,
        TessellationSettings {glm::vec3(1.0f, 2.0f, 3.0f), 4.0f, 200.0f, 0.5f, 32.0f});

    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLint value = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(static_cast<GLuint>(value), shader.id);
    // The 2D binding query answers for the active unit. Unit 7 must therefore be checked before
    // the switch to unit 0 below, where the height map is expected.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(value, GL_TEXTURE7) << "unit 7 stays active";
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(static_cast<GLuint>(value), shadow);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(static_cast<GLuint>(value), built.terrain->heightMap.id);

    // Starts from a zero matrix, which equals none of the expected ones, so a failed query fails
    // the comparison. Exact equality is fair because the floats are stored and read back without
    // arithmetic.
    auto uniformMat = [&](const char* name) {
        glm::mat4 m(0.0f);
        glGetUniformfv(shader.id, glGetUniformLocation(shader.id, name), glm::value_ptr(m));
        return m;
    };
    auto uniformFloat = [&](const char* name) {
        float f = 0.0f;
        glGetUniformfv(shader.id, glGetUniformLocation(shader.id, name), &f);
        return f;
    };
    EXPECT_EQ(uniformMat("model"), model);
    EXPECT_EQ(uniformMat("view"), view);
    EXPECT_EQ(uniformMat("projection"), projection);
    EXPECT_EQ(uniformMat("lightSpaceMatrix"), lightSpace);
    // These checks show the field order of TessellationSettings: camera position, minimum and
    // maximum distance, minimum and maximum tessellation level.
    glm::vec3 cameraPos(0.0f);
    glGetUniformfv(shader.id, glGetUniformLocation(shader.id, "cameraPos"), glm::value_ptr(cameraPos));
    EXPECT_EQ(cameraPos, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(uniformFloat("minDistance"), 4.0f);
    EXPECT_EQ(uniformFloat("maxDistance"), 200.0f);
    EXPECT_EQ(uniformFloat("minTessLevel"), 0.5f);
    EXPECT_EQ(uniformFloat("maxTessLevel"), 32.0f);
    GLint shadowUnit = -1;
    glGetUniformiv(shader.id, glGetUniformLocation(shader.id, "shadowMap"), &shadowUnit);
    EXPECT_EQ(shadowUnit, 7);
}

// With a null terrain the pass must return before touching state. Program 0 and disabled culling
// are set first, so binding the shader or switching culling on would be noticed.
TEST_F(TerrainGLTest, WithoutATerrainThePassDoesNothing)
{
    glUseProgram(0);
    glDisable(GL_CULL_FACE);
    renderTerrainPass(nullptr, shader, glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f), 0, glm::mat4(1.0f),
        TessellationSettings {glm::vec3(0.0f), 3.0f, 210.0f, 0.0f, 60.0f});
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(TerrainGLTest, BatchesStayWithinTheDriversVertexLimit)
{
    const std::string path = dir.file("map.png");
    ASSERT_TRUE(fixtures::writeSolidPng(path, 16, 16, 1, {50}));
    const Built built = buildTerrain(shader, path);
    GLint maxLevel = 0;
    glGetIntegerv(GL_MAX_TESS_GEN_LEVEL, &maxLevel);
    // An odd limit is rounded up to the next even number. For a limit of 64 a patch can have 65 x
    // 65 = 4225 vertices, so a batch may hold at most 65536 / 4225, cut to 15 patches.
    const unsigned segments = static_cast<unsigned>(maxLevel + maxLevel % 2);
    EXPECT_LE(built.terrain->patchesPerBatch * (segments + 1) * (segments + 1), 65536u);
    // Zero patches would meet the upper bound trivially, hence this lower bound.
    EXPECT_GE(built.terrain->patchesPerBatch, 1u);
}

} // namespace
