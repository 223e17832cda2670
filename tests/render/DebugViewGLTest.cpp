#include "render/DebugView.h"
#include "render/FrameRenderer.h"

#include "environment/Skybox.h"
#include "environment/Terrain.h"
#include "gpu/Shader.h"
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
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using gltest::GLTest;

constexpr int viewSize = 256; // the test window's
constexpr float fieldOfView = 60.0f;

glm::vec3 readPixel(int x, int y)
{
    unsigned char rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return glm::vec3(rgba[0], rgba[1], rgba[2]) / 255.0f;
}

void expectColour(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const std::string& where)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(actual[c], expected[c], tolerance) << where << ", channel " << c;
}

// The renderer's programs, lights set on the lit ones as the town sets them, and shadow maps
// of known content: the sun's is shadowed (depth 0) where world x < 0 and empty elsewhere; the
// lamp's is empty. The sun shines along -z from +z, the lamp stands at the eye.
class DebugViewGLTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        testing::internal::CaptureStderr();
        renderer.buildPrograms();
        const std::string errors = testing::internal::GetCapturedStderr();
        ASSERT_EQ(errors, "");

        DirectionalLight sun;
        sun.direction = glm::vec3(0.0f, 0.0f, -1.0f);
        sun.diffuse = glm::vec3(1.0f);
        PointLight lamp;
        lamp.position = glm::vec3(0.0f);
        lamp.attenuation = glm::vec3(1.0f, 0.0f, 0.1f);
        lights.addDirectionalLight(sun);
        lights.addPointLight(lamp);
        lights.applyTo(renderer.lit.program);
        lights.applyTo(renderer.lit.opaqueProgram);

        // The sun's box: x and y from -2 to 2 around the z axis, seen from z = 5.
        frame.lightSpaceMatrix = glm::ortho(-2.0f, 2.0f, -2.0f, 2.0f, 1.0f, 20.0f)
            * glm::lookAt(glm::vec3(0.0f, 0.0f, 5.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        std::vector<float> depths(64 * 64, 1.0f);
        for (int row = 0; row < 64; ++row)
            for (int column = 0; column < 32; ++column)
                depths[static_cast<size_t>(row * 64 + column)] = 0.0f;
        sunMap = shadowfixtures::depthTexture2D(64, depths);
        lampMap = shadowfixtures::emptyCubeMap();

        frame.width = viewSize;
        frame.height = viewSize;
        frame.projection = glm::perspective(glm::radians(fieldOfView), 1.0f, 0.1f, 100.0f);
        frame.viewProjection = frame.projection * frame.view;
        frame.directionalShadowMap = sunMap;
        frame.pointShadowMap = lampMap;

        dir.write("quad.obj", "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                              "vn 0 0 1\nf 1/1/1 2/2/1 3/3/1 4/4/1\n");
    }

    void TearDown() override
    {
        models.clear();
        glDeleteTextures(1, &sunMap);
        glDeleteTextures(1, &lampMap);
        glUseProgram(0);
        glActiveTexture(GL_TEXTURE0);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        GLTest::TearDown();
    }

    std::shared_ptr<Texture> solidTexture(const std::string& name, const std::string& type,
        const std::vector<unsigned char>& rgba, int size = 4)
    {
        EXPECT_TRUE(fixtures::writeSolidPng(dir.file(name), size, size, 4, rgba));
        auto texture = std::make_shared<Texture>();
        texture->type = type;
        testing::internal::CaptureStdout();
        texture->upload(readTextureSource(dir.file(name), Texture::maxSize()));
        testing::internal::GetCapturedStdout();
        return texture;
    }

    // A 2 x 2 quad facing +z, its middle at the given point.
    SceneObject& addQuad(const glm::vec3& middle, std::vector<std::shared_ptr<Texture>> textures)
    {
        testing::internal::CaptureStdout();
        models.push_back(std::make_unique<Model>(dir.file("quad.obj"), false));
        testing::internal::GetCapturedStdout();
        Model& model = *models.back();
        EXPECT_EQ(model.meshes.size(), 1u);
        for (Mesh& mesh : model.meshes)
            mesh.textures = textures;
        SceneObject object;
        object.model = &model;
        object.modelMatrix = glm::translate(glm::mat4(1.0f), middle);
        objects.push_back(object);
        return objects.back();
    }

    void drawObjects(DebugView view)
    {
        frame.debug.view = view;
        FrameScene scene;
        scene.objects = &objects;
        renderer.runPass(Pass::Lit, frame, scene);
        glFinish();
    }

    // The window pixel that a world point lands on.
    glm::ivec2 pixelOf(const glm::vec3& world) const
    {
        const glm::vec4 clip = frame.viewProjection * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return glm::ivec2((ndc * 0.5f + 0.5f) * static_cast<float>(viewSize));
    }

    TempDir dir;
    FrameRenderer renderer;
    Lights lights;
    FrameContext frame;
    GLuint sunMap = 0;
    GLuint lampMap = 0;
    std::vector<std::unique_ptr<Model>> models;
    std::vector<SceneObject> objects;
};

// What an object shows at a point of a quad 3 units in front of the eye, facing it: a diffuse
// texture of (200, 100, 50) and a normal map bending every normal to the quad's tangent (+x).
struct ObjectCase {
    const char* name;
    DebugView view;
    // Where on the quad, in its own coordinates (-1 to 1).
    glm::vec2 at;
    glm::vec3 expected;
    float tolerance;
};

const float lampAtMiddle = 1.0f / (1.0f + 0.1f * 9.0f);

const ObjectCase objectCases[] = {
    {"AlbedoIsTheTexture", DebugView::Albedo, {0.0f, 0.0f}, glm::vec3(200, 100, 50) / 255.0f, 1.5f / 255.0f},
    {"NormalsFaceTheEye", DebugView::Normals, {0.3f, -0.2f}, {0.5f, 0.5f, 1.0f}, 1.5f / 255.0f},
    {"ShadingNormalsFollowTheMap", DebugView::ShadingNormals, {0.3f, -0.2f}, {1.0f, 0.5f, 0.5f}, 3.0f / 255.0f},
    {"SunDarkInsideTheShadow", DebugView::Sun, {-0.5f, 0.0f}, {0.0f, 0.0f, 0.0f}, 1.5f / 255.0f},
    {"SunLitOutsideTheShadow", DebugView::Sun, {0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, 1.5f / 255.0f},
    {"LampIsItsAttenuation", DebugView::Lamp, {0.0f, 0.0f}, glm::vec3(lampAtMiddle), 2.0f / 255.0f},
    {"UvFollowsTheQuad", DebugView::Uv, {-0.5f, 0.4f}, {0.25f, 0.7f, 0.0f}, 3.0f / 255.0f},
    {"LayersLeaveObjectsGrey", DebugView::Layers, {0.0f, 0.0f}, glm::vec3(objectNeutralGrey), 1.5f / 255.0f},
    {"TessellationLeavesObjectsGrey", DebugView::Tessellation, {0.0f, 0.0f}, glm::vec3(objectNeutralGrey),
        1.5f / 255.0f},
};

class ObjectViews : public DebugViewGLTest, public ::testing::WithParamInterface<ObjectCase> {};

TEST_P(ObjectViews, ShowWhatTheViewNames)
{
    const ObjectCase& c = GetParam();
    const glm::vec3 middle(0.0f, 0.0f, -3.0f);
    addQuad(middle, {solidTexture("albedo.png", "diffuseTexture", {200, 100, 50, 255}),
                        solidTexture("bent.png", "normalTexture", {255, 128, 128, 255})});
    drawObjects(c.view);
    const glm::ivec2 pixel = pixelOf(middle + glm::vec3(c.at, 0.0f));
    expectColour(readPixel(pixel.x, pixel.y), c.expected, c.tolerance, c.name);
}

INSTANTIATE_TEST_SUITE_P(Views, ObjectViews, ::testing::ValuesIn(objectCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DebugViewGLTest, LampViewIsBlackWithTheLampOff)
{
    addQuad(glm::vec3(0.0f, 0.0f, -3.0f), {solidTexture("albedo.png", "diffuseTexture", {200, 100, 50, 255})});
    frame.switches.pointLightOn = false;
    drawObjects(DebugView::Lamp);
    expectColour(readPixel(viewSize / 2, viewSize / 2), glm::vec3(0.0f), 1.5f / 255.0f, "lamp off");
}

// The diffuse texture is 64 texels across; the quad is drawn about 64, 32 and 16 pixels wide,
// which reads levels 0, 1 and 2.
struct MipCase {
    const char* name;
    float widthInPixels;
    float level;
};

const MipCase mipCases[] = {
    {"FullSize", 64.0f, 0.0f},
    {"Half", 32.0f, 1.0f},
    {"Quarter", 16.0f, 2.0f},
};

class MipView : public DebugViewGLTest, public ::testing::WithParamInterface<MipCase> {};

TEST_P(MipView, ShowsTheLevelOnTheRamp)
{
    const MipCase& c = GetParam();
    const float halfTan = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float distance = 2.0f * static_cast<float>(viewSize) / (2.0f * halfTan * c.widthInPixels);
    addQuad(glm::vec3(0.0f, 0.0f, -distance),
        {solidTexture("albedo64.png", "diffuseTexture", {200, 100, 50, 255}, 64)});
    drawObjects(DebugView::Mip);
    expectColour(readPixel(viewSize / 2, viewSize / 2), debugRamp(c.level / mipRampTop), 0.05f, c.name);
}

INSTANTIATE_TEST_SUITE_P(Levels, MipView, ::testing::ValuesIn(mipCases),
    [](const auto& info) { return std::string(info.param.name); });

// Two quads, the second one unit farther and one unit to the right, overlapping in the middle
// column. The overdraw view counts the fragments that pass the depth test: meshes with holes
// in their texture are drawn in list order, the far one first here, so both count where they
// overlap; opaque meshes are drawn nearest first, so the far one's hidden part does not.
struct OverdrawCase {
    const char* name;
    bool withHoles;
    int overlap;
};

const OverdrawCase overdrawCases[] = {
    {"FarFirstCountsBoth", true, 2},
    {"NearestFirstHidesTheFarOne", false, 1},
};

class OverdrawView : public DebugViewGLTest, public ::testing::WithParamInterface<OverdrawCase> {};

TEST_P(OverdrawView, CountsTheFragmentsEachPixelReceived)
{
    const OverdrawCase& c = GetParam();
    std::vector<unsigned char> pixels(4 * 4 * 4, 255);
    if (c.withHoles)
        pixels[3] = 0; // one texel under the cut, in a corner the counts below do not look at
    ASSERT_TRUE(fixtures::writePng(dir.file("tex.png"), 4, 4, 4, pixels));
    auto texture = std::make_shared<Texture>();
    texture->type = "diffuseTexture";
    testing::internal::CaptureStdout();
    texture->upload(readTextureSource(dir.file("tex.png"), Texture::maxSize()));
    testing::internal::GetCapturedStdout();

    const glm::vec3 far(1.0f, 0.0f, -5.0f);
    const glm::vec3 near(0.0f, 0.0f, -4.0f);
    addQuad(far, {texture});
    addQuad(near, {texture});
    drawObjects(DebugView::Overdraw);

    const auto countAt = [this](const glm::vec3& world) {
        const glm::ivec2 pixel = pixelOf(world);
        unsigned char red = 0;
        glReadPixels(pixel.x, pixel.y, 1, 1, GL_RED, GL_UNSIGNED_BYTE, &red);
        return static_cast<int>(red);
    };
    EXPECT_EQ(countAt(glm::vec3(0.25f, 0.0f, -4.0f)), c.overlap);
    EXPECT_EQ(countAt(glm::vec3(-0.6f, 0.0f, -4.0f)), 1);
    EXPECT_EQ(countAt(glm::vec3(1.75f, 0.0f, -5.0f)), 1);
    EXPECT_EQ(countAt(glm::vec3(-1.5f, 0.0f, -4.0f)), 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, OverdrawView, ::testing::ValuesIn(overdrawCases),
    [](const auto& info) { return std::string(info.param.name); });

// The resolve turns counts into the ramp and draws its legend, right way up, in the
// bottom-left corner: a swatch per count from 0, its number on it.
TEST_F(DebugViewGLTest, OverdrawResolveMapsCountsToTheRampWithALegend)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, viewSize, viewSize);
    glClearColor(3.0f / 255.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    testing::internal::CaptureStderr();
    renderer.overdrawResolve.resolve(viewSize, viewSize);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    glFinish();

    expectColour(readPixel(200, 200), overdraw::countColour(3), 1.5f / 255.0f, "a pixel that received 3");
    constexpr int corner = 8;
    constexpr int swatch = 24;
    for (int count = 0; count <= overdraw::rampTop; ++count)
        expectColour(readPixel(corner + count * swatch + 2, corner + 2), overdraw::countColour(count),
            1.5f / 255.0f, "swatch " + std::to_string(count));
    // The "1" of the second swatch: its bottom row is full, its top row has only the middle cell.
    const int glyphLeft = corner + swatch + (swatch - 9) / 2;
    const int glyphBottom = corner + (swatch - 15) / 2;
    expectColour(readPixel(glyphLeft + 1, glyphBottom + 1), glm::vec3(1.0f), 1.5f / 255.0f, "bottom left of 1");
    expectColour(readPixel(glyphLeft + 1, glyphBottom + 13), overdraw::countColour(1), 1.5f / 255.0f,
        "top left of 1");
    expectColour(readPixel(glyphLeft + 4, glyphBottom + 13), glm::vec3(1.0f), 1.5f / 255.0f, "top middle of 1");
}

// A flat heightmap of 0 (the ground at -100 everywhere, the lowest; 128 units across) and a
// magenta sky; the eye
// 5 units above the ground looks level along -z, so the ground fills the lower half of the
// window and the sky the upper half.
class GroundAndSkyViews : public DebugViewGLTest {
protected:
    void SetUp() override
    {
        DebugViewGLTest::SetUp();
        for (const char* name : {"right", "left", "top", "bottom", "front", "back"})
            ASSERT_TRUE(fixtures::writeSolidPng(dir.file(std::string(name) + ".png"), 2, 2, 3, {255, 0, 255}));
        ASSERT_TRUE(fixtures::writeSolidPng(dir.file("flat.png"), 256, 256, 3, {0, 0, 0}));
        testing::internal::CaptureStdout();
        terrain = std::make_unique<Terrain>(renderer.terrain.program, dir.file("flat.png"));
        sky.setup(dir.path().string());
        testing::internal::GetCapturedStdout();

        frame.eye = glm::vec3(0.0f, -95.0f, 0.0f);
        frame.view = glm::lookAt(frame.eye, frame.eye + glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        frame.viewProjection = frame.projection * frame.view;
        // An empty sun map: nothing shadows the ground.
        glDeleteTextures(1, &sunMap);
        sunMap = shadowfixtures::depthTexture2D(64, std::vector<float>(64 * 64, 1.0f));
        frame.directionalShadowMap = sunMap;
    }

    void drawGroundAndSky(DebugView view)
    {
        frame.debug.view = view;
        FrameScene scene;
        scene.objects = &objects;
        scene.terrain = terrain.get();
        scene.skybox = &sky;
        for (Pass pass : {Pass::Lit, Pass::Terrain, Pass::Sky})
            renderer.runPass(pass, frame, scene);
        renderer.finishFrame(frame);
        glFinish();
    }

    std::unique_ptr<Terrain> terrain;
    Skybox sky;
};

struct GroundCase {
    const char* name;
    DebugView view;
    glm::vec3 ground;
    glm::vec3 sky;
};

const GroundCase groundCases[] = {
    {"LayersFlatLowGroundIsGrass", DebugView::Layers, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    {"NormalsFlatGroundPointsUp", DebugView::Normals, {0.5f, 1.0f, 0.5f}, {0.0f, 0.0f, 0.0f}},
    {"SunNothingShadowsTheGround", DebugView::Sun, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
    {"LampDoesNotLightTheGround", DebugView::Lamp, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    {"AlbedoKeepsTheSky", DebugView::Albedo, {-1.0f, -1.0f, -1.0f}, {1.0f, 0.0f, 1.0f}},
    // One fragment each, resolved to the ramp's first colour.
    {"OverdrawOneEach", DebugView::Overdraw, overdraw::countColour(1), overdraw::countColour(1)},
};

class GroundViews : public GroundAndSkyViews, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(GroundViews, ShowWhatTheViewNames)
{
    const GroundCase& c = GetParam();
    drawGroundAndSky(c.view);
    if (c.ground.x >= 0.0f)
        expectColour(readPixel(viewSize / 2, viewSize / 4), c.ground, 3.0f / 255.0f, std::string(c.name) + " ground");
    expectColour(readPixel(viewSize / 2, viewSize * 3 / 4), c.sky, 1.5f / 255.0f, std::string(c.name) + " sky");
}

INSTANTIATE_TEST_SUITE_P(Views, GroundViews, ::testing::ValuesIn(groundCases),
    [](const auto& info) { return std::string(info.param.name); });

// With the lowest and highest level the same, every patch takes that level.
TEST_F(GroundAndSkyViews, TessellationShowsThePatchLevelOnTheRamp)
{
    DebugPrograms::Variants* variants = renderer.debugPrograms.variants(DebugView::Tessellation,
        {renderer.lit.program, renderer.lit.opaqueProgram, renderer.terrain.program, renderer.sky.program,
            renderer.lit.pbrProgram, renderer.lit.pbrOpaqueProgram});
    ASSERT_NE(variants, nullptr);
    for (float level : {8.0f, 32.0f}) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, viewSize, viewSize);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const TessellationSettings settings {glm::vec3(0.0f, 5.0f, 0.0f), 3.0f, 210.0f, level, level};
        renderTerrainPass(terrain.get(), variants->terrain, glm::mat4(1.0f), frame.view, frame.projection, sunMap,
            frame.lightSpaceMatrix, settings);
        glFinish();
        expectColour(readPixel(viewSize / 2, viewSize / 4), debugRamp(level / tessellationRampTop), 2.0f / 255.0f,
            "level " + std::to_string(level));
    }
}

TEST_F(DebugViewGLTest, VariantsAreBuiltOnlyForTheViewsDrawn)
{
    addQuad(glm::vec3(0.0f, 0.0f, -3.0f), {solidTexture("albedo.png", "diffuseTexture", {200, 100, 50, 255})});
    drawObjects(DebugView::Final);
    EXPECT_TRUE(renderer.debugPrograms.programs().empty());
    drawObjects(DebugView::Uv);
    for (DebugView view : allDebugViews())
        EXPECT_EQ(renderer.debugPrograms.built(view), view == DebugView::Uv) << debugViewName(view);
    const std::vector<Shader*> built = renderer.debugPrograms.programs();
    // The town's two, the terrain's, the sky's and the opened models' two.
    ASSERT_EQ(built.size(), 6u);
    for (const Shader* program : built)
        EXPECT_NE(program->id, 0u);
}

// The final view is the default programs' text exactly; a view's text is the same file with
// its definitions after the version line and nothing else changed.
std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string compiledText(GLenum stage, const std::string& path, const std::string& definitions)
{
    const GLuint shader = compileShader(stage, path, definitions);
    GLint length = 0;
    glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
    std::string text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderSource(shader, length, nullptr, text.data());
    glDeleteShader(shader);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

struct SourceCase {
    GLenum stage;
    const char* path;
};

const SourceCase sourceCases[] = {
    {GL_VERTEX_SHADER, "src/Shader/lighting_vert.shader"},
    {GL_FRAGMENT_SHADER, "src/Shader/lighting_frag.shader"},
    {GL_VERTEX_SHADER, "src/Shader/terrain_vert.shader"},
    {GL_TESS_CONTROL_SHADER, "src/Shader/terrain_tcs.shader"},
    {GL_TESS_EVALUATION_SHADER, "src/Shader/terrain_tes.shader"},
    {GL_FRAGMENT_SHADER, "src/Shader/terrain_frag.shader"},
    {GL_VERTEX_SHADER, "src/Shader/skybox_vert.shader"},
    {GL_FRAGMENT_SHADER, "src/Shader/skybox_frag.shader"},
};

class ProgramText : public GLTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(ProgramText, FinalIsTheFileAndAViewOnlyAddsItsDefinitions)
{
    const SourceCase& c = GetParam();
    const std::string file = fileText(c.path);
    ASSERT_FALSE(file.empty());
    testing::internal::CaptureStderr();
    EXPECT_EQ(compiledText(c.stage, c.path, debugViewDefinitions(DebugView::Final)), file);
    const std::string definitions = debugViewDefinitions(DebugView::Overdraw);
    const size_t firstLine = file.find('\n') + 1;
    EXPECT_EQ(compiledText(c.stage, c.path, definitions), file.substr(0, firstLine) + definitions + file.substr(firstLine));
    testing::internal::GetCapturedStderr();
}

INSTANTIATE_TEST_SUITE_P(Files, ProgramText, ::testing::ValuesIn(sourceCases),
    [](const auto& info) {
        std::string name = info.param.path;
        name = name.substr(name.rfind('/') + 1);
        name = name.substr(0, name.find('.'));
        return name;
    });

// Every view's programs compile and link against the files as they are.
class ViewPrograms : public GLTest, public ::testing::WithParamInterface<DebugView> {};

TEST_P(ViewPrograms, BuildWithoutErrors)
{
    FrameRenderer renderer;
    testing::internal::CaptureStderr();
    renderer.buildPrograms();
    renderer.debugPrograms.variants(GetParam(),
        {renderer.lit.program, renderer.lit.opaqueProgram, renderer.terrain.program, renderer.sky.program,
            renderer.lit.pbrProgram, renderer.lit.pbrOpaqueProgram});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Views, ViewPrograms, ::testing::ValuesIn(allDebugViews()), [](const auto& info) {
    std::string name = debugViewName(info.param);
    name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
    return name;
});

} // namespace
