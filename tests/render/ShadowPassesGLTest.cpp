/*
 * Runs the sun's and the lamp's shadow passes on a small scene and checks the GL state they leave
 * and the depth they store. The fixture builds the scene; shadowPasses() updates it, begins a
 * frame and runs the directional pass and then the point pass, after which redraw() tells which
 * parts of each map that frame drew again. The reference is wholeRedraw(), which invalidates the
 * maps and repeats the frame without moving anything. It overwrites the maps, so whatever is to be
 * compared with it has to be read first. Two frames of a still scene come before many of the
 * checks: the second redraws nothing, so a later redraw is due to the change under test.
 */
#include "render/ShadowMaps.h"

#include "animation/Animation.h"
#include "animation/Animator.h"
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
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using scenefixtures::townGroundHeight;

// Side in pixels of the window the frames are drawn for, and of the viewport TearDown sets again.
constexpr int viewSize = 256;
// Seconds the animations advance in a frame: at 25 ticks a second, 2.5 ticks.
constexpr float frameTime = 0.1f;

GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

using shadowfixtures::MapTexels;
using shadowfixtures::readMaps;

// Number of texels that differ. Maps of different sizes count all texels of both, so a check for 0
// fails instead of reading past the end of the shorter one.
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
    // Stays -1, which is no depth, if the query writes nothing.
    float depth = -1.0f;
    // The last writer may have been a clear alone, which a readback may not wait for, as in
    // readMaps.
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
        // Building the programs and loading the models may print. The output is held back and
        // shown only if a model does not come out as one mesh.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        scene.frames.buildPrograms();
        scene.pavementModel = std::make_unique<Model>(scenefixtures::writePlane(dir), false);
        scene.houseModel = std::make_unique<Model>(scenefixtures::writeBox(dir), false);
        testing::internal::GetCapturedStderr();
        const std::string log = testing::internal::GetCapturedStdout();
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on both
        // models.
        ASSERT_EQ(scene.pavementModel->meshes.size(), 1u) << log;
        ASSERT_EQ(scene.houseModel->meshes.size(), 1u) << log;
        glEnable(GL_DEPTH_TEST);
        // Pitched down by 41 degrees from 14 above the ground, the view meets the ground 14 / tan
        // 41 = 16.1 further on, at z = 25.1, next to the box's base at z = 25.
        camera.position = glm::vec3(0.0f, townGroundHeight + 14.0f, 9.0f);
        camera.yaw = 90.0f;
        camera.pitch = -41.0f;
        // The angles were set as plain fields, so the vectors that depend on them have to be
        // worked out again.
        camera.updateCameraVectors();
        scene.addObject(scene.pavementModel.get(), glm::vec3(0.0f, townGroundHeight, 25.0f),
            glm::vec3(40.0f, 1.0f, 40.0f), glm::vec3(0.0f), false, nullptr, false);
        // Added after the ground, which makes it scene.objects[1], the object ShadowMapSides
        // moves.
        scene.addObject(scene.houseModel.get(), boxBase, glm::vec3(2.0f, 4.0f, 2.0f), glm::vec3(0.0f), true, nullptr,
            false);
        // The lamp hangs at half the height of the box, 3.5 along x from its base point.
        scenefixtures::lightUp(scene, boxBase + glm::vec3(3.5f, 2.0f, 0.0f));
        // Read only after lightUp. The pointer is borrowed from the scene, and the tests use it
        // without checking again.
        maps = scene.shadowMaps;
        ASSERT_NE(maps, nullptr);
    }

    // Undoes by hand what scrambleState, the wireframe switch and the passes can leave in the
    // context, whichever point the test stopped at.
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

    // Both shadow passes of one frame, the animations advanced by deltaTime first.
    void shadowPasses(const TechniqueSettings& settings = TechniqueSettings(), float deltaTime = frameTime)
    {
        // The scene moves first, so that the frame is begun on the poses it is to draw.
        scene.update(deltaTime);
        const FrameContext frame =
            scene.frames.beginFrame(scene.frameScene(), viewSize, viewSize, switches, DebugChoice(), settings);
        // The order matters: the point pass closes the shadow passes and gives the window back, so
        // the directional pass has to be done by then.
        runPass(Pass::DirectionalShadow, frame);
        runPass(Pass::PointShadow, frame);
    }

    // The maps as a whole redraw of the current frame gives them.
    MapTexels wholeRedraw(const TechniqueSettings& settings = TechniqueSettings())
    {
        scene.invalidateShadowMaps();
        // A step of 0 leaves the animations where they are, so this is the same frame again. The
        // settings must be those of the frame under comparison, or the maps would be resized or
        // seen from another sun.
        shadowPasses(settings, 0.0f);
        // Makes sure that the reference really was drawn whole; a partial redraw would compare the
        // maps with themselves.
        EXPECT_TRUE(redraw().directional().whole);
        EXPECT_TRUE(redraw().cube().whole);
        return readMaps(*maps);
    }

    // Describes the latest frame only, so it has to be asked before another frame runs.
    const shadow::ShadowRedraw& redraw() const { return scene.shadowCasters->redraw; }

    // Fills both maps with a depth no pass draws, so that a clear shows.
    void fillMaps(float depth)
    {
        // glClearTexImage needs no framebuffer and ignores the scissor, so the fill covers
        // everything whatever state the test has set.
        glClearTexImage(maps->depthMap, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        glClearTexImage(maps->depthCubeMap, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    }

    // State none of the operations leaves, so that each shows what it sets.
    static void scrambleState()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(3, 4, 50, 60);
        glEnable(GL_CULL_FACE);
        // The passes set GL_FRONT or GL_BACK, so this third mode shows whether they set one at
        // all.
        glCullFace(GL_FRONT_AND_BACK);
        glEnable(GL_SCISSOR_TEST);
        // glClear obeys the scissor: if it stayed on, only the four texels from (1, 1) to (2, 2)
        // would be cleared.
        glScissor(1, 1, 2, 2);
        // Depth writes stay on, since glClear writes no depth without them.
        glDepthMask(GL_TRUE);
        glActiveTexture(GL_TEXTURE3);
        glBindTextureUnit(10, 0);
        glBindTextureUnit(11, 0);
    }

    static const glm::vec3 boxBase;

    // Members are built in this order and destroyed in reverse: the directory outlasts the models
    // read from it, and the camera outlasts the scene that was given its address.
    TempDir dir;
    Camera camera {1.0471973f, 1.0f, 0.1f, 1000.0f};
    Scene scene {&camera};
    // Owned by the scene's side and never deleted here.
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
    // With front faces culled, the cube stores the depth of the casters' far sides.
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
    // A region is left, bottom, right, top, and its right and top edges lie outside it. The first
    // one clears x from 100 to 299 and y from 200 to 399, so texel (299, 399) is far while (300,
    // 399) and (99, 200) keep 0.25.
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
    // The cube's plan holds one region for each face, indexed by layer. A default region is empty
    // and clears nothing, which is why face 1 keeps its depth while face 2 is cleared from (10,
    // 20) to (29, 39).
    cubePlan.regions.assign(6, shadow::TexelRect {});
    cubePlan.regions[2] = {10, 20, 30, 40};
    maps->beginPointPass(cubePlan);
    EXPECT_EQ(depthAt(maps->depthCubeMap, 10, 20, 2), 1.0f);
    EXPECT_EQ(depthAt(maps->depthCubeMap, 29, 39, 2), 1.0f);
    EXPECT_NEAR(depthAt(maps->depthCubeMap, 30, 39, 2), 0.25f, 1e-6f);
    EXPECT_NEAR(depthAt(maps->depthCubeMap, 10, 20, 1), 0.25f, 1e-6f) << "another face";
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_FRONT);
}

// The window size handed to endShadowPasses and the viewport it should give.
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
    // The window is painted red first, so the bluish clear expected later cannot be taken for what
    // was there.
    glClearColor(0.9f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    maps->beginPointPass();
    glEnable(GL_SCISSOR_TEST);
    // With this box still in force a clear would reach pixel (0, 0) alone, and the middle of the
    // window, read below, would stay red.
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
    // The cube is bound last, on unit 11, which stays active. A binding query answers for the
    // active unit, so the cube is checked before the switch to unit 10.
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE11);
    EXPECT_EQ(static_cast<GLuint>(integer(GL_TEXTURE_BINDING_CUBE_MAP)), maps->depthCubeMap);
    glActiveTexture(GL_TEXTURE10);
    EXPECT_EQ(static_cast<GLuint>(integer(GL_TEXTURE_BINDING_2D)), maps->depthMap);
    // The window is cleared to the colour set, beyond the scissor box the point pass left.
    unsigned char pixel[4] = {};
    glReadPixels(viewSize / 2, viewSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // 0.1 x 255 is 25.5, which may round either way, hence the margin of 1; 0.8 x 255 is 204. The
    // pixel is cleared for a 0 x 0 viewport too, since glClear obeys the scissor but not the
    // viewport.
    EXPECT_NEAR(pixel[0], 26, 1);
    EXPECT_NEAR(pixel[2], 204, 1);
}

// glViewport rejects negative sizes with an error and leaves the viewport as it was, so they have
// to become 0 beforehand.
INSTANTIATE_TEST_SUITE_P(Sizes, EndShadowPasses,
    ::testing::Values(WindowSize {"Window", 200, 150, 200, 150}, WindowSize {"Minimised", 0, 0, 0, 0},
        WindowSize {"NegativeTakenAsMinimised", -5, -7, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- what the frame's passes leave behind ---

TEST_F(ShadowPasses, APassRunsThroughTheOperationsAndTheFrameEndsAsTheNextOneNeeds)
{
    testing::internal::CaptureStdout();
    // The later passes of this test draw a terrain and a sky, which the fixture's scene lacks.
    scene.terrain = std::make_unique<Terrain>(scene.terrainShader, scenefixtures::writeFlatHeightmap(dir, 64, 38));
    scene.skybox = std::make_unique<Skybox>();
    scene.skybox->setup(scenefixtures::writeSky(dir));
    testing::internal::GetCapturedStdout();
    scene.update(frameTime);
    const FrameContext frame = scene.beginFrame(viewSize, viewSize, switches);

    // The point pass ends the shadow passes: the window, no scissor, both maps on their units.
    scrambleState();
    runPass(Pass::DirectionalShadow, frame);
    // The directional pass leaves its own framebuffer bound; the window comes back only with the
    // point pass.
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
    // ASSERTs, because the checks below are about frames that draw neither map and would mean
    // little otherwise.
    ASSERT_FALSE(redraw().directional().anything());
    ASSERT_FALSE(redraw().cube().anything());
    scrambleState();
    const FrameContext still = scene.beginFrame(viewSize, viewSize, switches);
    // A pass with nothing to draw must still do its closing work: after scrambleState both units
    // are empty and the scissor is on, while the lit pass samples the maps from units 10 and 11.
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
    // Starts as the opposite of the expected value, so a query that wrote nothing would fail the
    // check.
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(depthWrites, GL_TRUE);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

// --- a rebuilt depth program ---

struct RebuildCase {
    // pointDepth picks the lamp's depth program for the rebuild; otherwise it is the sun's.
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
            // A failed ASSERT leaves this helper but not the test that called it, which goes on
            // with its next statement.
            ASSERT_TRUE(source.read) << source.error;
            // rfind takes the last mention in the stage, so that earlier ones, such as a
            // definition, stay untouched.
            const size_t at = source.text.rfind("skinnedPosition()");
            if (source.stage.type != GL_VERTEX_SHADER || at == std::string::npos)
                continue;
            source.text.replace(at, std::string("skinnedPosition()").size(),
                "(skinnedPosition() + vec4(0.0, 0.6, 0.0, 0.0))");
            edited = true;
        }
        ASSERT_TRUE(edited) << "no vertex stage places skinnedPosition()";
        const GLuint before = program.id;
        // The edited sources are moved into the rebuild and must not be used after this line.
        ProgramRebuild rebuild(std::move(sources));
        // poll() is false while the build is still running, so the loop ends only once there is a
        // result to ask for.
        while (!rebuild.poll()) {
        }
        ASSERT_TRUE(rebuild.succeeded()) << (rebuild.failures().empty() ? "" : rebuild.failures().front());
        // The Shader object stays the same and only the GL program inside it changes, so the
        // passes that hold it draw with the new one from the next frame on.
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

    // The scene does not move, so whatever changes in the maps from here on comes from the
    // program.
    rebuildLifted(c.pointDepth ? scene.frames.pointShadow.program : scene.frames.directionalShadow.program);
    shadowPasses();
    // Both maps are redrawn whole whichever of the two programs was rebuilt.
    EXPECT_TRUE(redraw().directional().whole);
    EXPECT_TRUE(redraw().cube().whole);
    const MapTexels kept = readMaps(*maps);
    // The lifted casters land elsewhere in the map of the rebuilt program.
    EXPECT_GT(differing(c.pointDepth ? kept.lamp : kept.sun, c.pointDepth ? before.lamp : before.sun), 1000u);

    // The frame after the swap has to match a reference drawn with the same lifted program, in the
    // map that changed as well as in the other.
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
    // The query may return two values, for front and back faces, so it needs room for both.
    GLint polygonMode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_LINE);
    const MapTexels lines = readMaps(*maps);
    // Outlines in place of the filled plane and box: most of their texels go.
    EXPECT_GT(differing(lines.sun, filled.sun), 1000000u);
    // Out of 6 x 1024 x 1024 = 6291456 texels in the cube. The sun's map has 16777216, hence its
    // higher threshold.
    EXPECT_GT(differing(lines.lamp, filled.lamp), 10000u);
    // The switch is still on, so the reference is drawn in lines too.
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
    // Read after a single frame: it has to restore the filled maps completely, with no line left
    // over.
    const MapTexels filledAgain = readMaps(*maps);
    EXPECT_EQ(differing(filledAgain.sun, filled.sun), 0u);
    EXPECT_EQ(differing(filledAgain.lamp, filled.lamp), 0u);
}

// --- the technique settings ---

struct MapSidesCase {
    // The sides asked for through the settings, as a frame passes them on, and not by calling
    // resize.
    const char* name;
    int sun;
    int lamp;
};

class ShadowMapSides : public ShadowPasses, public ::testing::WithParamInterface<MapSidesCase> {};

// A whole frame at other sides resizes the maps it names (the same textures), redraws them whole
// and the other not at all; the frames after it redraw only what moves, in the new texels; the
// default sides come back the same way.
TEST_P(ShadowMapSides, AFrameResizesTheMapsAndTheyEqualAWholeRedrawAtThatSize)
{
    const MapSidesCase& c = GetParam();
    testing::internal::CaptureStdout();
    // render() below draws a whole frame, so the scene needs its terrain and sky as well.
    scene.terrain = std::make_unique<Terrain>(scene.terrainShader, scenefixtures::writeFlatHeightmap(dir, 64, 38));
    scene.skybox = std::make_unique<Skybox>();
    scene.skybox->setup(scenefixtures::writeSky(dir));
    testing::internal::GetCapturedStdout();
    shadowPasses();
    shadowPasses();
    const GLuint sunName = maps->depthMap;
    const GLuint cubeName = maps->depthCubeMap;
    TechniqueSettings settings;
    settings.sunMapSize = c.sun;
    settings.lampMapSize = c.lamp;
    // Only a side that differs from the current one should cause a resize, so these two flags
    // predict both whole redraws.
    const bool sunResized = c.sun != ShadowMaps::sunMapSize;
    const bool lampResized = c.lamp != ShadowMaps::lampFaceSize;

    scene.update(frameTime);
    // Goes through the entry point that runs all passes, so the resize is tested where the lit
    // pass then samples the maps.
    scene.frames.render(scene.frameScene(), viewSize, viewSize, switches, nullptr, DebugChoice(), settings);
    EXPECT_EQ(shadowfixtures::sideErrors(*maps, c.sun, c.lamp), "");
    EXPECT_EQ(maps->depthMap, sunName);
    EXPECT_EQ(maps->depthCubeMap, cubeName);
    // The ground and the box, one draw each.
    EXPECT_EQ(scene.frames.lit.draws, 2u) << "the frame drew its objects";
    // Nothing moved: only a resized map is redrawn.
    EXPECT_EQ(redraw().directional().whole, sunResized);
    EXPECT_EQ(redraw().directional().anything(), sunResized);
    EXPECT_EQ(redraw().cube().whole, lampResized);
    EXPECT_EQ(redraw().cube().anything(), lampResized);
    {
        // At the default sides one MapTexels takes 64 MB for the sun and 24 MB for the cube. The
        // block frees both copies before the next ones are read.
        const MapTexels resized = readMaps(*maps);
        // Without these settings the reference frame would take the maps back to their default
        // sides.
        const MapTexels full = wholeRedraw(settings);
        EXPECT_EQ(differing(resized.sun, full.sun), 0u) << "sun map";
        EXPECT_EQ(differing(resized.lamp, full.lamp), 0u) << "lamp cube";
    }

    // glm::translate applies the offset ahead of the matrix already there, so the 0.6 is measured
    // in the box's own space, before its scale.
    scene.objects[1].modelMatrix = glm::translate(scene.objects[1].modelMatrix, glm::vec3(0.6f, 0.0f, 0.0f));
    shadowPasses(settings);
    // The sides are the same as in the frame before, so the move alone must give a partial redraw
    // of both maps.
    EXPECT_FALSE(redraw().directional().whole);
    EXPECT_FALSE(redraw().cube().whole);
    EXPECT_TRUE(redraw().directional().anything());
    EXPECT_TRUE(redraw().cube().anything());
    {
        const MapTexels kept = readMaps(*maps);
        const MapTexels full = wholeRedraw(settings);
        EXPECT_EQ(differing(kept.sun, full.sun), 0u) << "sun map after a move";
        EXPECT_EQ(differing(kept.lamp, full.lamp), 0u) << "lamp cube after a move";
    }

    // Default settings again: a map that was resized returns to its default side and is drawn
    // whole, while the other is already up to date.
    shadowPasses();
    EXPECT_EQ(shadowfixtures::sideErrors(*maps, ShadowMaps::sunMapSize, ShadowMaps::lampFaceSize), "");
    EXPECT_EQ(redraw().directional().whole, sunResized);
    EXPECT_EQ(redraw().cube().whole, lampResized);
    const MapTexels kept = readMaps(*maps);
    const MapTexels full = wholeRedraw();
    EXPECT_EQ(differing(kept.sun, full.sun), 0u) << "sun map at its default side";
    EXPECT_EQ(differing(kept.lamp, full.lamp), 0u) << "lamp cube at its default side";
}

// Each case after the first changes one map only, so the other one shows that it is left alone.
INSTANTIATE_TEST_SUITE_P(Sides, ShadowMapSides,
    ::testing::Values(MapSidesCase {"Defaults", 4096, 1024}, MapSidesCase {"Sun512", 512, 1024},
        MapSidesCase {"Sun1024", 1024, 1024}, MapSidesCase {"Sun2048", 2048, 1024}, MapSidesCase {"Lamp128", 4096, 128},
        MapSidesCase {"Lamp256", 4096, 256}, MapSidesCase {"Lamp512", 4096, 512}),
    [](const auto& info) { return std::string(info.param.name); });

// What changes between two frames of a still scene, and which map it redraws (whole) for it.
struct FrameChangeCase {
    // change may alter the scene, the settings or both, between two frames. sun and cube tell
    // which maps must then be drawn again, and always whole.
    const char* name;
    std::function<void(Scene&, TechniqueSettings&)> change;
    bool sun;
    bool cube;
};

const FrameChangeCase frameChanges[] = {
    {"SunDirection",
        [](Scene& scene, TechniqueSettings&) {
            scene.lights->directionalLights[0].direction = glm::vec3(-0.2f, -0.7f, -0.35f);
            // The scene keeps the matrix made from the direction, so it has to be derived again
            // after the direction is set by hand.
            scene.lightSpaceMatrix = scene.lights->directionalLightSpaceMatrix();
        },
        true, false},
    // The same through the settings, as the panel and --set move the sun.
    {"SunAngles",
        [](Scene&, TechniqueSettings& t) {
            t.sunAzimuth = 140.0f;
            t.sunElevation = 40.0f;
        },
        true, false},
    {"LampMoved",
        [](Scene& scene, TechniqueSettings&) {
            // The lamp's position is held in two places and the shadow matrices are derived from
            // it, so all three have to change together.
            scene.pointLight.position.x += 0.5f;
            scene.lights->pointLights[0].position = scene.pointLight.position;
            scene.shadowTransforms = scene.lights->pointShadowMatrices();
        },
        false, true},
    {"Biases",
        [](Scene&, TechniqueSettings& t) {
            // The maps hold depth without any bias in it, so a new bias asks for no redraw.
            t.sunShadowBias = 2.0f;
            t.groundShadowBias = 0.5f;
            t.lampShadowBias = 3.0f;
        },
        false, false},
    {"Filters",
        [](Scene&, TechniqueSettings& t) {
            // The same goes for the filters: they must not touch the stored depth.
            t.sunShadowFilter = 1;
            t.groundShadowFilter = 4;
            t.lampShadowFilter = 16;
        },
        false, false},
    {"EveryOtherSetting",
        [](Scene&, TechniqueSettings& t) {
            t.sunColor = glm::vec3(0.5f);
            t.lampColor = glm::vec3(0.2f, 0.3f, 0.4f);
            // The lamp's reach is among the settings that leave the cube alone, so the depth
            // stored there must not depend on it.
            t.lampReach = 20.0f;
            t.ambient = 0.4f;
            t.minTessLevel = 2.0f;
            t.maxTessLevel = 30.0f;
            t.minDistance = 5.0f;
            t.maxDistance = 100.0f;
            t.segmentsPerScreenHeight = 20.0f;
            t.normalStrength = 0.5f;
        },
        false, false},
};

class FrameChange : public ShadowPasses, public ::testing::WithParamInterface<FrameChangeCase> {};

TEST_P(FrameChange, RedrawsTheMapsItInvalidatesWholeAndLeavesTheOtherAsItWas)
{
    const FrameChangeCase& c = GetParam();
    shadowPasses();
    shadowPasses();
    const MapTexels before = readMaps(*maps);
    // Everything the case does not set stays at its default, as in the two frames before.
    TechniqueSettings settings;
    c.change(scene, settings);

    shadowPasses(settings);
    EXPECT_EQ(redraw().directional().whole, c.sun);
    EXPECT_EQ(redraw().directional().anything(), c.sun);
    EXPECT_EQ(redraw().cube().whole, c.cube);
    EXPECT_EQ(redraw().cube().anything(), c.cube);
    // The counters are those of this frame, so a map that is kept must show no draw at all, not
    // merely the same texels.
    EXPECT_EQ(scene.frames.directionalShadow.draws > 0, c.sun);
    EXPECT_EQ(scene.frames.pointShadow.draws > 0, c.cube);
    const MapTexels after = readMaps(*maps);
    // A new view of a map moves what it holds; the other holds what it held.
    const auto expectMoved = [](size_t changedTexels, bool moved, const char* what) {
        // More than 1000 texels separates a map seen from a new place from one with a few stray
        // differences; a kept map must not differ in a single texel.
        if (moved) {
            EXPECT_GT(changedTexels, 1000u) << what;
        } else {
            EXPECT_EQ(changedTexels, 0u) << what;
        }
    };
    expectMoved(differing(after.sun, before.sun), c.sun, "sun map");
    expectMoved(differing(after.lamp, before.lamp), c.cube, "lamp cube");
    // The change stays in the scene and the settings go along, so the reference sees the same sun
    // and lamp. This also catches a map that was wrongly kept.
    const MapTexels full = wholeRedraw(settings);
    EXPECT_EQ(differing(after.sun, full.sun), 0u) << "sun map";
    EXPECT_EQ(differing(after.lamp, full.lamp), 0u) << "lamp cube";
}

INSTANTIATE_TEST_SUITE_P(Changes, FrameChange, ::testing::ValuesIn(frameChanges),
    [](const auto& info) { return std::string(info.param.name); });

// A one-bone clip that carries its bone along x from -6 to +6 over 40 ticks, at 25 ticks a
// second: 0.75 units a frame.
Animation walkClip()
{
    Animation clip;
    clip.duration = 40.0f;
    clip.ticksPerSecond = 25;
    clip.bones.emplace_back("root", 0, std::vector<PositionKey> {{{-6, 0, 0}, 0.0f}, {{6, 0, 0}, 40.0f}},
        std::vector<RotationKey> {}, std::vector<ScaleKey> {});
    // The node, the bone's track and the binding all carry the name root, which ties them
    // together. The binding gives bone 0, the one the walker's vertices are weighted to.
    clip.rootNode.name = "root";
    clip.boneBindings["root"] = BoneBinding {0, glm::mat4(1.0f)};
    return clip;
}

// Each frame the walker steps on and the maps are kept by the incremental redraw; the same frame
// then drawn by the whole-redraw policy, over maps spoilt first, gives the same texels.
TEST_F(ShadowPasses, TheWholeRedrawPolicyGivesTheIncrementalMapsWhileACharacterWalks)
{
    testing::internal::CaptureStdout();
    Model walker(scenefixtures::writeBox(dir, "walker"), false);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(walker.meshes.size(), 1u);
    // The box comes from its file without a bone, so every vertex gets its full weight on bone 0
    // and moves rigidly with it.
    std::vector<Vertex> vertices = walker.meshes[0].vertices;
    for (Vertex& vertex : vertices) {
        vertex.boneIds[0] = 0;
        vertex.weights[0] = 1.0f;
    }
    // The weights were set in a copy, so the mesh is built anew from it and set up again before it
    // is drawn.
    walker.meshes[0] = Mesh(vertices, walker.meshes[0].indices, walker.meshes[0].textures);
    walker.meshes[0].setupMesh();
    Animation clip = walkClip();
    Animator animator(&clip);
    // In front of the box, past the lamp.
    scene.addObject(&walker, boxBase + glm::vec3(0.0f, 0.0f, -3.0f), glm::vec3(1.0f, 2.0f, 1.0f), glm::vec3(0.0f),
        false, &animator, true);
    TechniqueSettings whole;
    whole.shadowRedraw = ShadowRedrawPolicy::Whole;

    // The first frame gives the incremental redraw its starting maps, and the sun's is kept for
    // the check after the last frame.
    shadowPasses();
    const std::vector<std::uint32_t> firstSun = readMaps(*maps).sun;
    // Six frames, with the one before the loop, take 6 x 2.5 = 15 of the clip's 40 ticks, so the
    // walk does not start over in between.
    for (int frame = 1; frame <= 5; ++frame) {
        const std::string at = "frame " + std::to_string(frame);
        shadowPasses();
        ASSERT_FALSE(redraw().directional().whole) << at;
        ASSERT_FALSE(redraw().cube().whole) << at;
        // Both conditions are needed: a whole redraw would match trivially, and an empty one would
        // mean that the walker's step went unnoticed.
        ASSERT_TRUE(redraw().directional().anything()) << at;
        ASSERT_TRUE(redraw().cube().anything()) << at;
        const MapTexels incremental = readMaps(*maps);

        // A depth no pass draws, so a texel the whole redraw failed to write would show as a
        // difference.
        fillMaps(0.25f);
        // The step of 0 keeps the walker where the incremental frame drew it. The maps left behind
        // are complete again, and the next incremental frame builds on them.
        shadowPasses(whole, 0.0f);
        ASSERT_TRUE(redraw().directional().whole) << at;
        ASSERT_TRUE(redraw().cube().whole) << at;
        const MapTexels wholeMaps = readMaps(*maps);
        EXPECT_EQ(differing(incremental.sun, wholeMaps.sun), 0u) << "sun map, " << at;
        EXPECT_EQ(differing(incremental.lamp, wholeMaps.lamp), 0u) << "lamp cube, " << at;
        if (frame == 5) {
            // Guards the comparisons above, which would also hold if the walker cast no shadow or
            // stood still. By now it has gone 5 x 0.75 = 3.75 units.
            EXPECT_GT(differing(wholeMaps.sun, firstSun), 100u) << "the walker's shadow moved";
        }
    }
}

} // namespace
