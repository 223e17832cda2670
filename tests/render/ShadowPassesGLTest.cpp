#include "render/ShadowMaps.h"

#include "camera/Camera.h"
#include "environment/Skybox.h"
#include "environment/Terrain.h"
#include "gpu/ProgramRebuild.h"
#include "model/Model.h"
#include "render/ShadowCasters.h"
#include "render/ShadowRedraw.h"
#include "scene/Scene.h"
#include "scene/SceneFixtures.h"
#include "scene/SceneLighting.h"

#include "render/ShadowMapFixtures.h"
#include "support/GLTestEnvironment.h"
#include "support/TempDir.h"

#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using scenefixtures::townGroundHeight;

constexpr int viewSize = 256;
constexpr float frameTime = 0.1f;

GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

using shadowfixtures::MapTexels;
using shadowfixtures::readMaps;

size_t differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    if (a.size() != b.size())
        return a.size() + b.size();
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i] ? 1 : 0;
    return count;
}

// Depth of one texel of a map image (the cube's faces are its layers), as stored.
float depthAt(GLuint texture, int x, int y, int layer)
{
    float depth = -1.0f;
    glFinish();
    glGetTextureSubImage(texture, 0, x, y, layer, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, sizeof depth, &depth);
    return depth;
}

// A 40 x 40 ground plane with a 2 x 4 x 2 box on it, the lamp beside the box, a camera looking
// down at them: the town's shadow passes on content the test writes.
class ShadowPasses : public gltest::GLTest {
protected:
    void SetUp() override
    {
        gltest::GLTest::SetUp();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        scene.frames.buildPrograms();
        scene.pavementModel = std::make_unique<Model>(scenefixtures::writePlane(dir), false);
        scene.houseModel = std::make_unique<Model>(scenefixtures::writeBox(dir), false);
        testing::internal::GetCapturedStderr();
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_EQ(scene.pavementModel->meshes.size(), 1u) << log;
        ASSERT_EQ(scene.houseModel->meshes.size(), 1u) << log;
        glEnable(GL_DEPTH_TEST);
        camera.position = glm::vec3(0.0f, townGroundHeight + 14.0f, 9.0f);
        camera.yaw = 90.0f;
        camera.pitch = -41.0f;
        camera.updateCameraVectors();
        scene.addObject(scene.pavementModel.get(), glm::vec3(0.0f, townGroundHeight, 25.0f),
            glm::vec3(40.0f, 1.0f, 40.0f), glm::vec3(0.0f), false, nullptr, false);
        scene.addObject(scene.houseModel.get(), boxBase, glm::vec3(2.0f, 4.0f, 2.0f), glm::vec3(0.0f), true, nullptr,
            false);
        scenefixtures::lightUp(scene, boxBase + glm::vec3(3.5f, 2.0f, 0.0f));
        maps = scene.shadowMaps;
        ASSERT_NE(maps, nullptr);
    }

    void TearDown() override
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
        glBindTextureUnit(10, 0);
        glBindTextureUnit(11, 0);
        glActiveTexture(GL_TEXTURE0);
        glViewport(0, 0, viewSize, viewSize);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glUseProgram(0);
        gltest::GLTest::TearDown();
    }

    void runPass(Pass pass, const FrameContext& frame) { scene.frames.runPass(pass, frame, scene.frameScene()); }

    // Both shadow passes of one frame.
    void shadowPasses()
    {
        scene.update(frameTime);
        const FrameContext frame = scene.beginFrame(viewSize, viewSize, switches);
        runPass(Pass::DirectionalShadow, frame);
        runPass(Pass::PointShadow, frame);
    }

    // The maps as a whole redraw of the current frame gives them.
    MapTexels wholeRedraw()
    {
        scene.invalidateShadowMaps();
        shadowPasses();
        EXPECT_TRUE(redraw().directional().whole);
        EXPECT_TRUE(redraw().cube().whole);
        return readMaps(*maps);
    }

    const shadow::ShadowRedraw& redraw() const { return scene.shadowCasters->redraw; }

    // Fills both maps with a depth no pass draws, so that a clear shows.
    void fillMaps(float depth)
    {
        glClearTexImage(maps->depthMap, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        glClearTexImage(maps->depthCubeMap, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    }

    // State none of the operations leaves, so that each shows what it sets.
    static void scrambleState()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(3, 4, 50, 60);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT_AND_BACK);
        glEnable(GL_SCISSOR_TEST);
        glScissor(1, 1, 2, 2);
        glDepthMask(GL_TRUE);
        glActiveTexture(GL_TEXTURE3);
        glBindTextureUnit(10, 0);
        glBindTextureUnit(11, 0);
    }

    static const glm::vec3 boxBase;

    TempDir dir;
    Camera camera {1.0471973f, 1.0f, 0.1f, 1000.0f};
    Scene scene {&camera};
    ShadowMaps* maps = nullptr;
    RenderSwitches switches;
};

const glm::vec3 ShadowPasses::boxBase(0.0f, townGroundHeight, 25.0f);

// --- the three operations that open and close the shadow passes ---

TEST_F(ShadowPasses, BeginDirectionalPassBindsClearsTheWholeSunMapAndTurnsCullingOff)
{
    fillMaps(0.25f);
    scrambleState();
    maps->beginDirectionalPass();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(static_cast<GLuint>(integer(GL_FRAMEBUFFER_BINDING)), maps->depthMapFBO);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 4096);
    EXPECT_EQ(viewport[3], 4096);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    // Cleared to the far depth at both corners, despite the scissor left on before it.
    EXPECT_EQ(depthAt(maps->depthMap, 0, 0, 0), 1.0f);
    EXPECT_EQ(depthAt(maps->depthMap, 4095, 4095, 0), 1.0f);
    EXPECT_NEAR(depthAt(maps->depthCubeMap, 512, 512, 0), 0.25f, 1e-6f) << "the cube is not the sun's map";
}

TEST_F(ShadowPasses, BeginPointPassBindsClearsAllSixFacesAndCullsFrontFaces)
{
    fillMaps(0.25f);
    scrambleState();
    maps->beginPointPass();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(static_cast<GLuint>(integer(GL_FRAMEBUFFER_BINDING)), maps->depthCubeMapFBO);
    EXPECT_EQ(viewport[2], 1024);
    EXPECT_EQ(viewport[3], 1024);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_FRONT);
    for (int face = 0; face < 6; ++face) {
        EXPECT_EQ(depthAt(maps->depthCubeMap, 0, 0, face), 1.0f) << "face " << face;
        EXPECT_EQ(depthAt(maps->depthCubeMap, 1023, 1023, face), 1.0f) << "face " << face;
    }
    EXPECT_NEAR(depthAt(maps->depthMap, 2048, 2048, 0), 0.25f, 1e-6f);
}

// What the redraw plan leaves alone keeps its depth; what it names is cleared.
TEST_F(ShadowPasses, BeginningAPassWithAPlanClearsOnlyItsRegions)
{
    fillMaps(0.25f);
    scrambleState();
    shadow::MapRedraw sunPlan;
    sunPlan.regions = {{100, 200, 300, 400}, {1000, 1000, 1010, 1020}};
    maps->beginDirectionalPass(sunPlan);
    EXPECT_EQ(depthAt(maps->depthMap, 100, 200, 0), 1.0f);
    EXPECT_EQ(depthAt(maps->depthMap, 299, 399, 0), 1.0f);
    EXPECT_EQ(depthAt(maps->depthMap, 1009, 1019, 0), 1.0f);
    EXPECT_NEAR(depthAt(maps->depthMap, 300, 399, 0), 0.25f, 1e-6f);
    EXPECT_NEAR(depthAt(maps->depthMap, 99, 200, 0), 0.25f, 1e-6f);
    EXPECT_NEAR(depthAt(maps->depthMap, 1010, 1019, 0), 0.25f, 1e-6f);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

    shadow::MapRedraw cubePlan;
    cubePlan.regions.assign(6, shadow::TexelRect {});
    cubePlan.regions[2] = {10, 20, 30, 40};
    maps->beginPointPass(cubePlan);
    EXPECT_EQ(depthAt(maps->depthCubeMap, 10, 20, 2), 1.0f);
    EXPECT_EQ(depthAt(maps->depthCubeMap, 29, 39, 2), 1.0f);
    EXPECT_NEAR(depthAt(maps->depthCubeMap, 30, 39, 2), 0.25f, 1e-6f);
    EXPECT_NEAR(depthAt(maps->depthCubeMap, 10, 20, 1), 0.25f, 1e-6f) << "another face";
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_FRONT);
}

struct WindowSize {
    const char* name;
    int width;
    int height;
    int viewportWidth;
    int viewportHeight;
};

class EndShadowPasses : public ShadowPasses, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(EndShadowPasses, ReturnsToTheClearedWindowWithBothMapsOnTheirUnits)
{
    const WindowSize& c = GetParam();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, viewSize, viewSize);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.9f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    maps->beginPointPass();
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glClearColor(0.1f, 0.2f, 0.8f, 1.0f);
    glActiveTexture(GL_TEXTURE3);

    maps->endShadowPasses(c.width, c.height);

    GLint viewport[4] = {-1, -1, -1, -1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], c.viewportWidth);
    EXPECT_EQ(viewport[3], c.viewportHeight);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE11);
    EXPECT_EQ(static_cast<GLuint>(integer(GL_TEXTURE_BINDING_CUBE_MAP)), maps->depthCubeMap);
    glActiveTexture(GL_TEXTURE10);
    EXPECT_EQ(static_cast<GLuint>(integer(GL_TEXTURE_BINDING_2D)), maps->depthMap);
    // The window is cleared to the colour set, beyond the scissor box the point pass left.
    unsigned char pixel[4] = {};
    glReadPixels(viewSize / 2, viewSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_NEAR(pixel[0], 26, 1);
    EXPECT_NEAR(pixel[2], 204, 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EndShadowPasses,
    ::testing::Values(WindowSize {"Window", 200, 150, 200, 150}, WindowSize {"Minimised", 0, 0, 0, 0},
        WindowSize {"NegativeTakenAsMinimised", -5, -7, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- what the frame's passes leave behind ---

TEST_F(ShadowPasses, APassRunsThroughTheOperationsAndTheFrameEndsAsTheNextOneNeeds)
{
    testing::internal::CaptureStdout();
    scene.terrain = std::make_unique<Terrain>(scene.terrainShader, scenefixtures::writeFlatHeightmap(dir, 64, 38));
    scene.skybox = std::make_unique<Skybox>();
    scene.skybox->setup(scenefixtures::writeSky(dir));
    testing::internal::GetCapturedStdout();
    scene.update(frameTime);
    const FrameContext frame = scene.beginFrame(viewSize, viewSize, switches);

    // The point pass ends the shadow passes: the window, no scissor, both maps on their units.
    scrambleState();
    runPass(Pass::DirectionalShadow, frame);
    EXPECT_EQ(static_cast<GLuint>(integer(GL_FRAMEBUFFER_BINDING)), maps->depthMapFBO);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    runPass(Pass::PointShadow, frame);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(viewport[2], viewSize);
    EXPECT_EQ(viewport[3], viewSize);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE11);
    EXPECT_EQ(static_cast<GLuint>(integer(GL_TEXTURE_BINDING_CUBE_MAP)), maps->depthCubeMap);
    glActiveTexture(GL_TEXTURE10);
    EXPECT_EQ(static_cast<GLuint>(integer(GL_TEXTURE_BINDING_2D)), maps->depthMap);

    // The same when nothing moved and neither map is redrawn.
    shadowPasses();
    ASSERT_FALSE(redraw().directional().anything());
    ASSERT_FALSE(redraw().cube().anything());
    scrambleState();
    const FrameContext still = scene.beginFrame(viewSize, viewSize, switches);
    runPass(Pass::DirectionalShadow, still);
    runPass(Pass::PointShadow, still);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE11);
    EXPECT_EQ(static_cast<GLuint>(integer(GL_TEXTURE_BINDING_CUBE_MAP)), maps->depthCubeMap);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

    runPass(Pass::Lit, still);
    // The terrain draws with culling off and turns it on when it ends.
    runPass(Pass::Terrain, still);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);
    // The sky draws with GL_LEQUAL and no depth writes, and gives both back.
    runPass(Pass::Sky, still);
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(depthWrites, GL_TRUE);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

// --- a rebuilt depth program ---

struct RebuildCase {
    const char* name;
    bool pointDepth;
};

class RebuiltDepthProgram : public ShadowPasses, public ::testing::WithParamInterface<RebuildCase> {
protected:
    // Builds the program again from its files, with the casters lifted 0.6 units in their own
    // space, and swaps it in the way a shader reload does.
    void rebuildLifted(Shader& program)
    {
        std::vector<StageSource> sources = readStageSources(program.stages);
        bool edited = false;
        for (StageSource& source : sources) {
            ASSERT_TRUE(source.read) << source.error;
            const size_t at = source.text.rfind("skinnedPosition()");
            if (source.stage.type != GL_VERTEX_SHADER || at == std::string::npos)
                continue;
            source.text.replace(at, std::string("skinnedPosition()").size(),
                "(skinnedPosition() + vec4(0.0, 0.6, 0.0, 0.0))");
            edited = true;
        }
        ASSERT_TRUE(edited) << "no vertex stage places skinnedPosition()";
        const GLuint before = program.id;
        ProgramRebuild rebuild(std::move(sources));
        while (!rebuild.poll()) {
        }
        ASSERT_TRUE(rebuild.succeeded()) << (rebuild.failures().empty() ? "" : rebuild.failures().front());
        rebuild.swapInto(program);
        ASSERT_NE(program.id, before);
    }
};

TEST_P(RebuiltDepthProgram, RedrawsBothMapsWholeOnTheNextFrame)
{
    const RebuildCase& c = GetParam();
    shadowPasses();
    shadowPasses();
    ASSERT_FALSE(redraw().directional().anything()) << "nothing moved";
    const MapTexels before = readMaps(*maps);

    rebuildLifted(c.pointDepth ? scene.frames.pointShadow.program : scene.frames.directionalShadow.program);
    shadowPasses();
    EXPECT_TRUE(redraw().directional().whole);
    EXPECT_TRUE(redraw().cube().whole);
    const MapTexels kept = readMaps(*maps);
    // The lifted casters land elsewhere in the map of the rebuilt program.
    EXPECT_GT(differing(c.pointDepth ? kept.lamp : kept.sun, c.pointDepth ? before.lamp : before.sun), 1000u);

    const MapTexels full = wholeRedraw();
    EXPECT_EQ(differing(kept.sun, full.sun), 0u) << "sun map";
    EXPECT_EQ(differing(kept.lamp, full.lamp), 0u) << "lamp cube";

    // The frame after keeps both maps again.
    shadowPasses();
    EXPECT_FALSE(redraw().directional().anything());
    EXPECT_FALSE(redraw().cube().anything());
}

INSTANTIATE_TEST_SUITE_P(Programs, RebuiltDepthProgram,
    ::testing::Values(RebuildCase {"Depth", false}, RebuildCase {"PointDepth", true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- wireframe ---

TEST_F(ShadowPasses, WireframeDrawsBothMapsAsLinesAndTogglingRedrawsThemWhole)
{
    shadowPasses();
    shadowPasses();
    const MapTexels filled = readMaps(*maps);

    switches.wireframe = true;
    shadowPasses();
    EXPECT_TRUE(redraw().directional().whole) << "switched on";
    EXPECT_TRUE(redraw().cube().whole) << "switched on";
    GLint polygonMode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_LINE);
    const MapTexels lines = readMaps(*maps);
    // Outlines in place of the filled plane and box: most of their texels go.
    EXPECT_GT(differing(lines.sun, filled.sun), 1000000u);
    EXPECT_GT(differing(lines.lamp, filled.lamp), 10000u);
    const MapTexels wholeInLines = wholeRedraw();
    EXPECT_EQ(differing(lines.sun, wholeInLines.sun), 0u);
    EXPECT_EQ(differing(lines.lamp, wholeInLines.lamp), 0u);

    // Still on: kept.
    shadowPasses();
    EXPECT_FALSE(redraw().directional().anything());

    switches.wireframe = false;
    shadowPasses();
    EXPECT_TRUE(redraw().directional().whole) << "switched off";
    EXPECT_TRUE(redraw().cube().whole) << "switched off";
    const MapTexels filledAgain = readMaps(*maps);
    EXPECT_EQ(differing(filledAgain.sun, filled.sun), 0u);
    EXPECT_EQ(differing(filledAgain.lamp, filled.lamp), 0u);
}

} // namespace
