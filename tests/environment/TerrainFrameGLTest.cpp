#include "environment/Skybox.h"
#include "environment/Terrain.h"

#include "common/Transforms.h"
#include "gpu/Shader.h"
#include "gpu/TextureFixtures.h"
#include "support/GLTestEnvironment.h"
#include "support/OffscreenTarget.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using gltest::GLTest;

constexpr int size = 256;

// A frame of terrain and sky drawn off screen and read back. The sky is magenta, a colour
// no ground layer comes near.
class TerrainFrameGLTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        for (const char* name : {"right", "left", "top", "bottom", "front", "back"})
            ASSERT_TRUE(fixtures::writeSolidPng(dir.file(std::string(name) + ".png"), 2, 2, 3, {255, 0, 255}));
        testing::internal::CaptureStderr();
        buildTerrainProgram(terrainShader);
        buildSkyboxProgram(skyShader);
        testing::internal::GetCapturedStderr();

        target = std::make_unique<gltest::OffscreenTarget>(size, size, true);
        ASSERT_TRUE(target->complete());

        // An empty sun shadow map, as the scene clears it: every comparison is lit.
        glGenTextures(1, &shadowMap);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        const std::vector<float> far(16 * 16, 1.0f);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, 16, 16, 0, GL_DEPTH_COMPONENT, GL_FLOAT, far.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }

    void TearDown() override
    {
        target.reset();
        glDeleteTextures(1, &shadowMap);
        glViewport(0, 0, 256, 256);
        GLTest::TearDown();
    }

    std::unique_ptr<Terrain> makeTerrain(const std::string& heightmap)
    {
        testing::internal::CaptureStdout();
        auto terrain = std::make_unique<Terrain>(terrainShader, heightmap);
        sky.setup(dir.path().string());
        testing::internal::GetCapturedStdout();
        return terrain;
    }

    // Draws terrain then sky from eye looking horizontally along direction, and reads it back
    // (row 0 at the top).
    void render(Terrain& terrain, const glm::vec3& eye, const glm::vec3& direction, float minTessLevel, float maxTessLevel,
        float fadeStart)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
        glViewport(0, 0, size, size);
        // The state the terrain pass and then the sky pass set for their draws.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glDisable(GL_CULL_FACE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const glm::mat4 view = transforms::lookAt(eye, eye + direction, glm::vec3(0.0f, 1.0f, 0.0f));
        const glm::mat4 projection = transforms::perspective(1.0471973f, 1.0f, 0.1f, 1000.0f);
        const TessellationSettings settings {
            glm::vec3(eye.x, eye.y - terrain.getHeight(eye.x, eye.z), eye.z), fadeStart, fadeStart + 207.0f, minTessLevel, maxTessLevel};
        renderTerrainPass(&terrain, terrainShader, glm::mat4(1.0f), view, projection, shadowMap, glm::mat4(1.0f), settings);
        glEnable(GL_CULL_FACE);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        sky.draw(skyShader, view, projection);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        std::vector<unsigned char> flipped(size * size * 4);
        glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
        pixels.assign(flipped.size(), 0);
        for (int row = 0; row < size; ++row)
            std::copy(flipped.begin() + (size - 1 - row) * size * 4, flipped.begin() + (size - row) * size * 4,
                pixels.begin() + row * size * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    bool isSky(int column, int row) const
    {
        const unsigned char* p = &pixels[(row * size + column) * 4];
        return p[0] > 200 && p[1] < 60 && p[2] > 200;
    }

    // Sky pixels that have ground above them in the same column: with a level camera every
    // column is a vertical plane, and a height field seen from above it has no such pixel.
    int holes() const
    {
        int count = 0;
        for (int column = 0; column < size; ++column) {
            bool groundAbove = false;
            for (int row = 0; row < size; ++row) {
                if (!isSky(column, row))
                    groundAbove = true;
                else if (groundAbove)
                    ++count;
            }
        }
        return count;
    }

    TempDir dir;
    Shader terrainShader;
    Shader skyShader;
    Skybox sky;
    std::unique_ptr<gltest::OffscreenTarget> target;
    GLuint shadowMap = 0;
    std::vector<unsigned char> pixels;
};

TEST_F(TerrainFrameGLTest, GroundBelowTheHorizonSkyAboveAndTheFarTerrainDrawn)
{
    // A flat 512 x 512 map: a plain 256 units across at height -50.
    const std::string map = dir.file("plain.png");
    ASSERT_TRUE(fixtures::writeSolidPng(map, 512, 512, 1, {127}));
    auto terrain = makeTerrain(map);
    const float ground = terrain->getHeight(0.0f, 0.0f);
    // 5 units up at the near edge, looking across the plain along -z.
    render(*terrain, glm::vec3(0.0f, ground + 5.0f, 120.0f), glm::vec3(0.0f, 0.0f, -1.0f), 0.0f, 60.0f, 3.0f);

    // The horizon is row 128; a ground point d units away lies 5 / d x 221.7 rows below it.
    const int centre = size / 2;
    for (int column = 8; column < size; column += 16) {
        SCOPED_TRACE("column " + std::to_string(column));
        EXPECT_TRUE(isSky(column, 20));
        EXPECT_TRUE(isSky(column, centre - 3));
        // 200 units away (6 rows down) and 120 units away (9 rows down): far patches are there.
        EXPECT_FALSE(isSky(column, centre + 6));
        EXPECT_FALSE(isSky(column, centre + 9));
        EXPECT_FALSE(isSky(column, size - 5));
    }
    EXPECT_EQ(holes(), 0);
}

// Rolling hills written by the test: a height field with slopes in every direction.
std::vector<unsigned char> hills(int side)
{
    std::vector<unsigned char> map(static_cast<std::size_t>(side) * side);
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x)
            map[z * side + x] = static_cast<unsigned char>(
                127.5 + 120.0 * std::sin(x * 0.05) * std::cos(z * 0.037 + 0.4 * std::sin(x * 0.02)));
    return map;
}

struct HoleCase {
    const char* name;
    float minTessLevel;
    float maxTessLevel;
    float fadeStart; // far: every patch keeps its full screen-size level
};

class HoleTable : public TerrainFrameGLTest, public ::testing::WithParamInterface<HoleCase> {};

TEST_P(HoleTable, TheGroundHasNoHolesAtAnyLevel)
{
    const HoleCase& c = GetParam();
    const std::string map = dir.file("hills.png");
    ASSERT_TRUE(fixtures::writePng(map, 512, 512, 1, hills(512)));
    auto terrain = makeTerrain(map);
    for (const glm::vec3& direction : {glm::vec3(0, 0, -1), glm::vec3(1, 0, 0), glm::vec3(-0.6f, 0, 0.8f)}) {
        const glm::vec3 eye(10.0f, terrain->getHeight(10.0f, 30.0f) + 3.0f, 30.0f);
        render(*terrain, eye, direction, c.minTessLevel, c.maxTessLevel, c.fadeStart);
        EXPECT_EQ(holes(), 0) << "looking along " << direction.x << ", " << direction.z;
        EXPECT_FALSE(isSky(size / 2, size - 10)) << "ground under the camera";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, HoleTable,
    ::testing::Values(HoleCase {"SceneSettings", 0.0f, 60.0f, 3.0f}, HoleCase {"ScreenSizeUnfaded", 0.0f, 64.0f, 1000.0f},
        // Every visible patch at the driver's highest level: the draws that would pass the
        // driver's vertex limit in one call.
        HoleCase {"HighestEverywhere", 64.0f, 64.0f, 3.0f}, HoleCase {"Lowest", 0.0f, 1.0f, 3.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerrainFrameGLTest, TheGeneratedHeightmapHasNoHolesFromALowCamera)
{
    if (!std::filesystem::exists("assets/hm2.png"))
        GTEST_SKIP() << "assets/hm2.png has not been generated";
    auto terrain = makeTerrain("assets/hm2.png");
    for (const glm::vec3& direction : {glm::vec3(0, 0, 1), glm::vec3(0, 0, -1), glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0)}) {
        const glm::vec3 eye(15.0f, terrain->getHeight(15.0f, -2.0f) + 2.0f, -2.0f);
        // Every visible patch at the highest level.
        render(*terrain, eye, direction, 64.0f, 64.0f, 3.0f);
        EXPECT_EQ(holes(), 0) << "looking along " << direction.x << ", " << direction.z;
        EXPECT_FALSE(isSky(size / 2, size - 10));
    }
}

// --- normal layers ---

// A DXT1 DDS file of one colour, 4 x 4 texels, with `levels` of its three mip levels (4 x 4,
// 2 x 2, 1 x 1): each level is one block whose two end colours are the colour and whose
// sixteen indices pick the first.
std::string solidDxt1(unsigned char r, unsigned char g, unsigned char b, std::uint32_t levels, const char* fourCC = "DXT1")
{
    const unsigned packed = ((r * 31u + 127u) / 255u) << 11 | ((g * 63u + 127u) / 255u) << 5 | ((b * 31u + 127u) / 255u);
    std::string block(8, '\0');
    for (int end = 0; end < 2; ++end) {
        block[2 * end] = static_cast<char>(packed & 0xffu);
        block[2 * end + 1] = static_cast<char>(packed >> 8);
    }
    std::string file = fixtures::ddsHeader(4, 4, levels, fourCC);
    for (std::uint32_t level = 0; level < levels; ++level)
        file += block;
    return file;
}

struct NormalLayerCase {
    const char* name;
    // The normal layers' file content; empty: no file at all.
    std::string normalLayer;
    // A line the terrain prints about them.
    const char* report;
};

class NormalLayerTable : public TerrainFrameGLTest, public ::testing::WithParamInterface<NormalLayerCase> {};

// White layers on flat ground lit by the terrain's fixed light (1, 1, 1): ambient 0.3 plus
// 0.7 x cos(54.7 degrees), whether the normal layers are flat or missing; a missing layer
// must not bend the ground's normal away from the light.
TEST_P(NormalLayerTable, FlatGroundIsLitTheSameWithOrWithoutNormalLayers)
{
    const NormalLayerCase& c = GetParam();
    TempDir root;
    for (const char* layer : {"rock", "grass", "snow"}) {
        const std::string folder = std::string("assets/textures/") + layer;
        std::filesystem::create_directories(root.path() / folder);
        root.write(folder + "/" + layer + "_diffuse.dds", solidDxt1(255, 255, 255, 3));
        if (!c.normalLayer.empty())
            root.write(folder + "/" + layer + "_normal.dds", c.normalLayer);
    }
    // Grey 40 is the height of the town's ground, where only grass grows.
    const std::string map = dir.file("plain.png");
    ASSERT_TRUE(fixtures::writeSolidPng(map, 128, 128, 1, {40}));

    // The layers are read from the working directory, as the viewer reads them.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(root.path());
    testing::internal::CaptureStdout();
    auto terrain = std::make_unique<Terrain>(terrainShader, map);
    const std::string output = testing::internal::GetCapturedStdout();
    std::filesystem::current_path(previous);
    EXPECT_NE(output.find(c.report), std::string::npos) << output;
    testing::internal::CaptureStdout();
    sky.setup(dir.path().string());
    testing::internal::GetCapturedStdout();

    const float ground = terrain->getHeight(0.0f, 10.0f);
    render(*terrain, glm::vec3(0.0f, ground + 6.0f, 10.0f), glm::normalize(glm::vec3(0.0f, -1.0f, -0.6f)), 0.0f, 60.0f, 3.0f);

    double sum = 0.0;
    int count = 0;
    for (int row = size / 4; row < 3 * size / 4; ++row)
        for (int column = size / 4; column < 3 * size / 4; ++column, ++count) {
            ASSERT_FALSE(isSky(column, row)) << column << ", " << row;
            sum += pixels[(row * size + column) * 4];
        }
    const double lit = 255.0 * (0.3 + 0.7 / std::sqrt(3.0));
    EXPECT_NEAR(sum / count, lit, 8.0) << "ambient light alone would give " << 255.0 * 0.3;
}

INSTANTIATE_TEST_SUITE_P(Layers, NormalLayerTable,
    ::testing::Values(NormalLayerCase {"Flat", solidDxt1(128, 128, 255, 3), "Loaded DDS texture 4x4 with 3 mipmaps"},
        NormalLayerCase {"Missing", "", "Failed to open DDS file: assets/textures/grass/grass_normal.dds"},
        NormalLayerCase {"UnsupportedFormat", solidDxt1(128, 128, 255, 3, "DX10"), "Unsupported DDS format"},
        // One level where the sampling asks for a whole chain: incomplete, as good as missing.
        NormalLayerCase {"WithoutTheSmallerLevels", solidDxt1(128, 128, 255, 1), "Loaded DDS texture 4x4 with 1 mipmaps"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
