#include "render/FrameRenderer.h"

#include "environment/Terrain.h"
#include "gpu/Texture.h"
#include "gpu/TextureFixtures.h"
#include "gpu/TextureSource.h"
#include "model/Model.h"
#include "model/SceneObject.h"
#include "scene/Lights.h"

#include "render/ShadowMapFixtures.h"
#include "support/GLTestEnvironment.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int viewSize = 256; // the test window's
constexpr int mapSize = 64;

// A quad 3 units in front of the eye, facing it, and depth maps whose shadow edge crosses it
// along x = 0: the sun's (travelling along -z) and the lamp's (at the eye) are shadowed on one
// side of it. Seen through the sun or lamp debug view, each pixel of a row across the edge shows
// the share of the lookup's comparisons that passed; a filter of n x n taps gives exactly the
// shares 0, 1/n, .., 1 there. The ground gets the same sun map from above.
class ShadowFilterVariants : public gltest::GLTest {
protected:
    void SetUp() override
    {
        gltest::GLTest::SetUp();
        testing::internal::CaptureStderr();
        renderer.buildPrograms();
        ASSERT_EQ(testing::internal::GetCapturedStderr(), "");

        DirectionalLight sun;
        sun.direction = glm::vec3(0.0f, 0.0f, -1.0f);
        PointLight lamp;
        lamp.position = glm::vec3(0.0f);
        lamp.attenuation = glm::vec3(1.0f, 0.0f, 0.0f);
        lights.addDirectionalLight(sun);
        lights.addPointLight(lamp);
        lights.applyTo(renderer.lit.program);
        lights.applyTo(renderer.lit.opaqueProgram);

        // The sun's box: x and y from -2 to 2, seen from z = 5; shadowed where x < 0.
        frame.lightSpaceMatrix = glm::ortho(-2.0f, 2.0f, -2.0f, 2.0f, 1.0f, 20.0f)
            * glm::lookAt(glm::vec3(0.0f, 0.0f, 5.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        sunMap = shadowfixtures::depthTexture2D(mapSize, halfShadowed());
        lampMap = halfShadowedCube();

        frame.width = viewSize;
        frame.height = viewSize;
        frame.projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f);
        frame.viewProjection = frame.projection * frame.view;
        frame.directionalShadowMap = sunMap;
        frame.pointShadowMap = lampMap;

        dir.write("quad.obj", "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                              "vn 0 0 1\nf 1/1/1 2/2/1 3/3/1 4/4/1\n");
        ASSERT_TRUE(fixtures::writeSolidPng(dir.file("white.png"), 4, 4, 4, {255, 255, 255, 255}));
        white = std::make_shared<Texture>();
        white->type = "diffuseTexture";
        testing::internal::CaptureStdout();
        white->upload(readTextureSource(dir.file("white.png"), Texture::maxSize()));
        quad = std::make_unique<Model>(dir.file("quad.obj"), false);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(quad->meshes.size(), 1u);
        quad->meshes.front().textures = {white};
    }

    void TearDown() override
    {
        quad.reset();
        glDeleteTextures(1, &sunMap);
        glDeleteTextures(1, &lampMap);
        glUseProgram(0);
        glActiveTexture(GL_TEXTURE0);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        gltest::GLTest::TearDown();
    }

    // Depth 0 (everything behind it shadowed) in the map's left half, far in its right half.
    static std::vector<float> halfShadowed()
    {
        std::vector<float> depths(mapSize * mapSize, 1.0f);
        for (int row = 0; row < mapSize; ++row)
            for (int column = 0; column < mapSize / 2; ++column)
                depths[static_cast<size_t>(row * mapSize + column)] = 0.0f;
        return depths;
    }

    // The lamp's cube: far everywhere but half the -z face (columns from the middle on, which
    // is where x < 0 looks into it).
    static GLuint halfShadowedCube()
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
        const std::vector<float> far(mapSize * mapSize, 1.0f);
        std::vector<float> half = far;
        for (int row = 0; row < mapSize; ++row)
            for (int column = mapSize / 2; column < mapSize; ++column)
                half[static_cast<size_t>(row * mapSize + column)] = 0.0f;
        for (int face = 0; face < 6; ++face)
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0, GL_DEPTH_COMPONENT, mapSize,
                mapSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT, face == 5 ? half.data() : far.data());
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return texture;
    }

    void drawQuad(bool opened, DebugView view)
    {
        std::vector<SceneObject> objects(1);
        objects[0].model = quad.get();
        objects[0].modelMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -3.0f));
        if (opened)
            objects[0].sourcePath = "quad.gltf";
        frame.debug.view = view;
        FrameScene scene;
        scene.objects = &objects;
        renderer.runPass(Pass::Lit, frame, scene);
        glFinish();
    }

    // The ground 3 units below the eye, which looks straight down; the sun's map lies over it,
    // shadowed where x < 0.
    void drawGround()
    {
        for (const char* name : {"right", "left", "top", "bottom", "front", "back"})
            ASSERT_TRUE(fixtures::writeSolidPng(dir.file(std::string(name) + ".png"), 2, 2, 3, {255, 0, 255}));
        ASSERT_TRUE(fixtures::writeSolidPng(dir.file("flat.png"), 256, 256, 3, {0, 0, 0}));
        testing::internal::CaptureStdout();
        Terrain terrain(renderer.terrain.program, dir.file("flat.png"));
        testing::internal::GetCapturedStdout();
        frame.eye = glm::vec3(0.0f, -97.0f, 0.0f);
        frame.view = glm::lookAt(frame.eye, glm::vec3(0.0f, -100.0f, 0.0f), glm::vec3(0.0f, 0.0f, -1.0f));
        frame.viewProjection = frame.projection * frame.view;
        frame.lightSpaceMatrix = glm::ortho(-2.0f, 2.0f, -2.0f, 2.0f, 1.0f, 20.0f)
            * glm::lookAt(glm::vec3(0.0f, -90.0f, 0.0f), glm::vec3(0.0f, -100.0f, 0.0f), glm::vec3(0.0f, 0.0f, -1.0f));
        frame.debug.view = DebugView::Sun;
        std::vector<SceneObject> none;
        FrameScene scene;
        scene.objects = &none;
        scene.terrain = &terrain;
        renderer.runPass(Pass::Lit, frame, scene);
        renderer.runPass(Pass::Terrain, frame, scene);
        glFinish();
    }

    // The distinct shares along the window's middle row, inside the quad (or the ground).
    static std::vector<int> sharesAcrossTheMiddle()
    {
        std::vector<unsigned char> row(viewSize * 4);
        glReadPixels(0, viewSize / 2, viewSize, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
        std::vector<int> reds;
        // The quad spans x from -1 to 1 at 3 units: about 74 pixels each side of the middle.
        for (int x = viewSize / 2 - 60; x <= viewSize / 2 + 60; ++x)
            reds.push_back(row[static_cast<size_t>(x * 4)]);
        std::sort(reds.begin(), reds.end());
        std::vector<int> levels;
        for (int red : reds)
            if (levels.empty() || red > levels.back() + 2)
                levels.push_back(red);
        return levels;
    }

    static std::vector<int> sharesOf(int taps)
    {
        const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(taps))));
        std::vector<int> levels;
        for (int k = 0; k <= side; ++k)
            levels.push_back(static_cast<int>(std::lround(255.0 * k / side)));
        return levels;
    }

    static void expectShares(const std::vector<int>& seen, int taps, const std::string& what)
    {
        const std::vector<int> expected = sharesOf(taps);
        ASSERT_EQ(seen.size(), expected.size()) << what << ": " << ::testing::PrintToString(seen);
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_NEAR(seen[i], expected[i], 2) << what << ": " << ::testing::PrintToString(seen);
    }

    TempDir dir;
    FrameRenderer renderer;
    Lights lights;
    FrameContext frame;
    GLuint sunMap = 0;
    GLuint lampMap = 0;
    std::shared_ptr<Texture> white;
    std::unique_ptr<Model> quad;
};

struct FilterCase {
    const char* name;
    int TechniqueSettings::*filter;
    int taps;
};

void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }

const FilterCase objectSunCases[] = {
    {"Sun1", &TechniqueSettings::sunShadowFilter, 1},
    {"Sun4", &TechniqueSettings::sunShadowFilter, 4},
    {"Sun9Default", &TechniqueSettings::sunShadowFilter, 9},
    {"Sun16", &TechniqueSettings::sunShadowFilter, 16},
};

const FilterCase lampCases[] = {
    {"Lamp1", &TechniqueSettings::lampShadowFilter, 1},
    {"Lamp4Default", &TechniqueSettings::lampShadowFilter, 4},
    {"Lamp16", &TechniqueSettings::lampShadowFilter, 16},
};

const FilterCase groundCases[] = {
    {"Ground1", &TechniqueSettings::groundShadowFilter, 1},
    {"Ground4", &TechniqueSettings::groundShadowFilter, 4},
    {"Ground9", &TechniqueSettings::groundShadowFilter, 9},
    {"Ground16Default", &TechniqueSettings::groundShadowFilter, 16},
};

class ObjectSunFilter : public ShadowFilterVariants, public ::testing::WithParamInterface<FilterCase> {};

// The town's objects and the opened models take the sun's shadow with the taps the setting says.
TEST_P(ObjectSunFilter, GivesItsShares)
{
    frame.techniques.*GetParam().filter = GetParam().taps;
    testing::internal::CaptureStderr();
    drawQuad(false, DebugView::Sun);
    const std::vector<int> town = sharesAcrossTheMiddle();
    drawQuad(true, DebugView::Sun);
    const std::vector<int> opened = sharesAcrossTheMiddle();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expectShares(town, GetParam().taps, "town");
    expectShares(opened, GetParam().taps, "opened");
}

INSTANTIATE_TEST_SUITE_P(Taps, ObjectSunFilter, ::testing::ValuesIn(objectSunCases),
    [](const auto& info) { return std::string(info.param.name); });

class LampFilter : public ShadowFilterVariants, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(LampFilter, GivesItsShares)
{
    frame.techniques.*GetParam().filter = GetParam().taps;
    testing::internal::CaptureStderr();
    drawQuad(false, DebugView::Lamp);
    const std::vector<int> town = sharesAcrossTheMiddle();
    drawQuad(true, DebugView::Lamp);
    const std::vector<int> opened = sharesAcrossTheMiddle();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expectShares(town, GetParam().taps, "town");
    expectShares(opened, GetParam().taps, "opened");
}

INSTANTIATE_TEST_SUITE_P(Taps, LampFilter, ::testing::ValuesIn(lampCases),
    [](const auto& info) { return std::string(info.param.name); });

class GroundFilter : public ShadowFilterVariants, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(GroundFilter, GivesItsShares)
{
    frame.techniques.*GetParam().filter = GetParam().taps;
    testing::internal::CaptureStderr();
    drawGround();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expectShares(sharesAcrossTheMiddle(), GetParam().taps, "ground");
}

INSTANTIATE_TEST_SUITE_P(Taps, GroundFilter, ::testing::ValuesIn(groundCases),
    [](const auto& info) { return std::string(info.param.name); });

// Sets past the bound go, the one drawn longest ago first, never one drawn in the frame under way.
TEST_F(ShadowFilterVariants, VariantSetsStayWithinTheirBound)
{
    const DebugPrograms::Defaults defaults {renderer.lit.program, renderer.lit.opaqueProgram, renderer.terrain.program,
        renderer.sky.program, renderer.lit.pbrProgram, renderer.lit.pbrOpaqueProgram};
    DebugPrograms& sets = renderer.debugPrograms;
    const auto definitions = [](size_t i) { return "#define UNUSED_" + std::to_string(i) + "\n"; };
    const size_t bound = DebugPrograms::maxSets;
    // All in one frame: none may go.
    for (size_t i = 0; i <= bound; ++i)
        ASSERT_NE(sets.variants(definitions(i), defaults), nullptr);
    EXPECT_EQ(sets.setCount(), bound + 1);
    EXPECT_EQ(sets.programs().size(), 6 * (bound + 1));
    // A new frame draws the first set again, then a new one: the second, drawn longest ago, goes
    // and as many others as it takes to keep to the bound.
    sets.nextFrame();
    sets.variants(definitions(0), defaults);
    sets.variants(definitions(bound + 1), defaults);
    EXPECT_EQ(sets.setCount(), bound);
    EXPECT_TRUE(sets.built(definitions(0)));
    EXPECT_TRUE(sets.built(definitions(bound + 1)));
    EXPECT_FALSE(sets.built(definitions(1)));
    EXPECT_FALSE(sets.built(definitions(2)));
    EXPECT_TRUE(sets.built(definitions(bound)));
    for (const Shader* program : sets.programs())
        EXPECT_NE(program->id, 0u);
}

} // namespace
