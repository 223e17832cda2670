// Models opened from files in a small town the test writes itself: flat ground at the height of
// the sun's shadow box, the lamp beside, and crates (unit boxes in OBJ files) opened through
// the queue as the viewer opens them.
#include "scene/AddedModels.h"

#include "SceneFixtures.h"
#include "SceneLighting.h"

#include "app/InputController.h"
#include "app/ViewState.h"
#include "camera/Camera.h"
#include "environment/Terrain.h"
#include "model/Model.h"
#include "render/ShadowCasters.h"
#include "render/ShadowMaps.h"
#include "scene/AddedPlacement.h"
#include "scene/Scene.h"
#include "scene/SceneLayout.h"
#include "support/GLTestEnvironment.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using scenefixtures::townGroundHeight;

// The window is square, which matches the aspect of 1 given to the camera, and brightnessAt maps
// view coordinates to pixels with the same size.
constexpr int viewSize = 256;

// Holds one small town per test. SetUp builds the programs, ground and lights, open() puts a file
// through the queue to its end, and the render helpers draw either a whole frame or its passes one
// by one. The pictures and shadow maps are then read back by brightnessAt and depths.
class AddedModelsGL : public gltest::GLTest {
protected:
    // Declared here and defined after the class. A test that moves the lamp has to update the
    // scene's copies of it, since this one is constant.
    static const glm::vec3 lampPosition;

    void SetUp() override
    {
        gltest::GLTest::SetUp();
        testing::internal::CaptureStdout();
        // The programs come first, as the terrain is constructed with one of the scene's shaders.
        // The camera then borrows a plain pointer to the terrain, which the scene owns.
        scene.frames.buildPrograms();
        scene.terrain = std::make_unique<Terrain>(scene.terrainShader, scenefixtures::writeFlatHeightmap(dir, 64, 40));
        camera.terrain = scene.terrain.get();
        scenefixtures::lightUp(scene, lampPosition);
        testing::internal::GetCapturedStdout();
        crate = scenefixtures::writeBox(dir, "crate");
        glEnable(GL_DEPTH_TEST);
        // The eye looks along +x and down: 9 across and 6 down is a pitch of about -33.7 degrees
        // and a yaw of 0.
        aim(glm::vec3(-9.0f, townGroundHeight + 9.0f, 25.0f), glm::vec3(0.0f, townGroundHeight + 3.0f, 25.0f));
    }

    // Puts back the GL state that a frame may have changed before the base class tears down, so
    // that the next test doesn't start from this one's depth, culling or framebuffer settings.
    void TearDown() override
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        glActiveTexture(GL_TEXTURE0);
        glViewport(0, 0, viewSize, viewSize);
        glUseProgram(0);
        gltest::GLTest::TearDown();
    }

    // Turns a direction into the camera's angles in degrees: yaw is measured from +x toward +z, so
    // looking along +z gives 90, and straight down gives a pitch of -90. The eye and target must
    // differ, or the normalized direction is not a number. The vectors are recomputed last because
    // the angles are set directly.
    void aim(const glm::vec3& eye, const glm::vec3& target)
    {
        const glm::vec3 d = glm::normalize(target - eye);
        camera.position = eye;
        camera.yaw = std::atan2(d.z, d.x) * 57.29578f;
        camera.pitch = std::asin(d.y) * 57.29578f;
        camera.updateCameraVectors();
    }

    // Opens a file as the viewer does and lets frames go on until it is in (or refused).
    void open(const std::string& path, const AddPlace& place)
    {
        // GoogleTest permits one stdout capture at a time, so a caller must not hold its own while
        // calling this. The text gathers in log over several calls, and the assertions print it
        // when an object is not there.
        testing::internal::CaptureStdout();
        scene.added->add(path, place);
        scene.added->finishAll();
        log += testing::internal::GetCapturedStdout();
    }

    void renderFrame() { scene.renderFrame(viewSize, viewSize, 0.0f, switches); }

    // A frame whose lit pass sees the shadow maps emptied as asked.
    void renderFrameWithEmptyMaps(bool emptySun, bool emptyLamp)
    {
        // Runs the passes of a frame by hand, so that the maps can be changed between being drawn
        // and being read by the lit pass. With both flags false it gives the baseline by the same
        // route.
        scene.update(0.0f);
        const FrameContext frame = scene.beginFrame(viewSize, viewSize, switches);
        scene.frames.runPass(Pass::DirectionalShadow, frame, scene.frameScene());
        scene.frames.runPass(Pass::PointShadow, frame, scene.frameScene());
        // A depth of 1 is the far end, so a map filled with it holds no caster and that light
        // shadows nothing. Clearing the cube texture covers its six faces at once.
        const float farDepth = 1.0f;
        if (emptySun)
            glClearTexImage(scene.shadowMaps->depthMap, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &farDepth);
        if (emptyLamp)
            glClearTexImage(scene.shadowMaps->depthCubeMap, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &farDepth);
        // The maps may no longer match the scene after the clearing, so they are marked for a full
        // redraw. Otherwise a later frame could keep the emptied texels.
        scene.invalidateShadowMaps();
        scene.frames.runPass(Pass::Lit, frame, scene.frameScene());
    }

    // Projects a world point with the camera's matrices and returns the mean of red + green + blue
    // over the 3 by 3 pixels round it, from 0 to 765. It reads the framebuffer bound after the
    // last frame, so it must follow a render.
    float brightnessAt(const glm::vec3& world) const
    {
        const glm::vec4 clip = camera.getProjectionMatrix() * camera.getViewMatrix() * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        // The margin keeps the whole block inside the window: 0.95 lands on pixel 249 of 256 and
        // the block ends at 250. EXPECT is used because ASSERT can't return from a function with a
        // result.
        EXPECT_LT(std::max(std::abs(ndc.x), std::abs(ndc.y)), 0.95f) << "the point is not in view";
        const int x = static_cast<int>((ndc.x * 0.5f + 0.5f) * viewSize);
        const int y = static_cast<int>((ndc.y * 0.5f + 0.5f) * viewSize);
        // Four bytes a pixel make rows of 12 bytes, which suit GL's default row alignment of 4.
        // Rows of three-byte pixels would be padded and would overrun a tight buffer.
        unsigned char pixels[9 * 4] = {};
        glReadPixels(x - 1, y - 1, 3, 3, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        float sum = 0.0f;
        for (int i = 0; i < 9; ++i)
            sum += static_cast<float>(pixels[i * 4] + pixels[i * 4 + 1] + pixels[i * 4 + 2]);
        return sum / 9.0f;
    }

    // The depths of one rectangle of the sun's map (layer -1) or of a face of the lamp's.
    std::vector<float> depths(int layer, const shadow::TexelRect& rect) const
    {
        // One float per texel, row after row. The rectangle must not be empty if the result goes
        // to smallest().
        std::vector<float> values(static_cast<size_t>(rect.width() * rect.height()));
        // llvmpipe reads a texture whose last writer was a clear alone without waiting for it.
        glFinish();
        // A cube map's faces are addressed as layers 0 to 5 in the z offset. The sun's flat map
        // has layer 0 alone, hence the -1 is raised to 0 in the call.
        const GLuint texture = layer < 0 ? scene.shadowMaps->depthMap : scene.shadowMaps->depthCubeMap;
        glGetTextureSubImage(texture, 0, rect.x0, rect.y0, std::max(layer, 0), rect.width(), rect.height(), 1,
            GL_DEPTH_COMPONENT, GL_FLOAT, static_cast<GLsizei>(values.size() * sizeof(float)), values.data());
        return values;
    }

    // The order of these members matters: the scene takes the camera's address, so the camera is
    // constructed before it and destroyed after it.
    TempDir dir;
    std::string crate;
    std::string log;
    // The first value is a third of pi, 60 degrees in radians. Half of it has the tangent 0.57735,
    // the half width that the start rows test passes on for a square view.
    Camera camera {1.0471973f, 1.0f, 0.1f, 1000.0f};
    Scene scene {&camera};
    RenderSwitches switches;
};

// The lamp stands 6 along +x from the point (0, 25) where the tests put their crate, and 3 above
// the ground, so it looks at the side of a crate 4 high.
const glm::vec3 AddedModelsGL::lampPosition(6.0f, townGroundHeight + 3.0f, 25.0f);

// The depth nearest to the light. The list must hold at least one value, as the iterator is
// dereferenced unchecked.
float smallest(const std::vector<float>& values) { return *std::min_element(values.begin(), values.end()); }

TEST_F(AddedModelsGL, OpenedModelCastsIntoBothMapsAndItsShadowGoesWithIt)
{
    // A frame is drawn before the crate exists, so the crate has to get into maps that are already
    // filled, and not just into a first drawing.
    renderFrame();
    open(crate, AddPlace::onGround({0.0f, 25.0f}));
    ASSERT_EQ(scene.objects.size(), 1u) << log;
    const SceneObject& object = scene.objects.front();
    EXPECT_EQ(object.name, "crate.obj");
    EXPECT_EQ(object.sourcePath, crate);
    EXPECT_TRUE(object.selectable);
    EXPECT_EQ(object.scale, glm::vec3(4.0f));
    EXPECT_NEAR(object.position.y, townGroundHeight, 1e-3f) << "the crate's base is its origin";

    renderFrame();
    // The plan is a reference into the casters and later frames may change it. The rectangles are
    // therefore copied now and used again after the removal, so both readings cover the same
    // texels.
    const shadow::ShadowRedraw& plan = scene.frames.casters.redraw;
    const shadow::TexelRect sunRect = plan.directionalRect(0);
    ASSERT_FALSE(sunRect.empty()) << "the crate is not bounded in the sun's map";
    const std::vector<float> sunWith = depths(-1, sunRect);
    std::vector<std::pair<int, shadow::TexelRect>> faces;
    std::vector<std::vector<float>> lampWith;
    // Only faces that the crate's rectangle touches are kept. Entry i of faces and entry i of
    // lampWith belong together, which the comparison below relies on.
    for (int face = 0; face < 6; ++face)
        if (!plan.faceRect(0, face).empty()) {
            faces.emplace_back(face, plan.faceRect(0, face));
            lampWith.push_back(depths(face, faces.back().second));
        }
    ASSERT_FALSE(faces.empty()) << "the crate reaches no face of the lamp's map";

    testing::internal::CaptureStdout();
    EXPECT_TRUE(scene.removeObject(0));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(scene.objects.empty());
    EXPECT_TRUE(scene.town.openedModels.empty()) << "the model and its clips go with the object";
    renderFrame();
    const std::vector<float> sunWithout = depths(-1, sunRect);
    // Depths run from 0 at the light to 1, so with the crate the smallest must be lower. The 0.01
    // keeps rounding from passing as a crate.
    EXPECT_LT(smallest(sunWith) + 0.01f, smallest(sunWithout)) << "no crate in the sun's map";
    // Both start at the far depth and take the nearest value over all the kept faces. A single
    // face where the ground is as near as the crate therefore doesn't fail the test.
    float lampNearest = 1.0f;
    float lampNearestWithout = 1.0f;
    for (size_t i = 0; i < faces.size(); ++i) {
        lampNearest = std::min(lampNearest, smallest(lampWith[i]));
        lampNearestWithout = std::min(lampNearestWithout, smallest(depths(faces[i].first, faces[i].second)));
    }
    EXPECT_LT(lampNearest + 0.01f, lampNearestWithout) << "no crate in the lamp's map";
    // Gone without a trace: the maps hold what drawing them whole gives.
    scene.invalidateShadowMaps();
    renderFrame();
    // Compared without a tolerance: the partial redraw after the removal has to leave the same
    // depths as a full one.
    EXPECT_EQ(sunWithout, depths(-1, sunRect));
}

TEST_F(AddedModelsGL, OpenedModelReceivesTheShadowsOfBothLights)
{
    // A crate on the ground and, opened as kept, a flat slab above it that both lights see
    // first: the sun from along (-0.4, -0.6, -0.2), the lamp straight from above the slab.
    open(crate, AddPlace::onGround({0.0f, 25.0f}));
    // The slab lies on the sun's line through the middle of the crate's top. That top is 4 lower,
    // and 4 / 0.6 = 6.67 steps of (0.4, 0.6, 0.2) give the offsets 2.67, 4 and 1.33.
    const glm::vec3 slab(2.67f, townGroundHeight + 8.0f, 26.33f);
    open(crate, AddPlace::exactly("slab", slab, glm::vec3(0.0f), glm::vec3(3.0f, 0.2f, 3.0f)));
    ASSERT_EQ(scene.objects.size(), 2u) << log;
    EXPECT_EQ(scene.objects[1].name, "slab");
    EXPECT_EQ(scene.objects[1].position, slab);
    // The lamp goes 4 above the slab. Its line to the middle of the crate's top crosses the slab's
    // height halfway, 1.34 and 0.67 from the slab's origin, which is within half of its side of 3.
    // The position is held in two places, and the programs need it applied again.
    scene.pointLight.position = glm::vec3(slab.x, slab.y + 4.0f, slab.z);
    scene.lights->pointLights.front().position = scene.pointLight.position;
    scene.lights->applyTo(scene.lightingShader);
    scene.lights->applyTo(scene.frames.lit.opaqueProgram);
    // The opened models' programs take the lights when they are built; once built, here.
    for (Shader* opened : {&scene.frames.lit.pbrProgram, &scene.frames.lit.pbrOpaqueProgram})
        if (opened->id != 0)
            scene.lights->applyTo(*opened);
    // Computed after the move, because these matrices come from the lights' positions. Old ones
    // would draw the lamp's map from where it stood before.
    scene.shadowTransforms = scene.lights->pointShadowMatrices();

    const glm::vec3 crateTop(0.0f, townGroundHeight + 4.0f, 25.0f);
    // Three pictures of the same view: both shadows, then each light's map emptied in turn. Each
    // call draws both maps anew, so the sun's clearing does not carry over into the lamp's
    // picture.
    renderFrameWithEmptyMaps(false, false);
    const float shadowed = brightnessAt(crateTop);
    renderFrameWithEmptyMaps(true, false);
    const float withoutSunShadow = brightnessAt(crateTop);
    renderFrameWithEmptyMaps(false, true);
    const float withoutLampShadow = brightnessAt(crateTop);
    // The 20 is on brightnessAt's scale of 0 to 765, enough to tell a missing shadow from
    // rounding.
    EXPECT_GT(withoutSunShadow, shadowed + 20.0f) << "the sun's shadow does not reach the crate";
    EXPECT_GT(withoutLampShadow, shadowed + 20.0f) << "the lamp's shadow does not reach the crate";
}

TEST_F(AddedModelsGL, DeleteRemovesOnlyOpenedObjectsAndSaysWhat)
{
    // A town object in view, nearer than an opened one behind it.
    scene.addObject(nullptr, glm::vec3(-4.0f, 0.0f, 25.0f), glm::vec3(1.0f), glm::vec3(0.0f), true, nullptr, false);
    scene.objects.back().name = "well";
    open(crate, AddPlace::onGround({0.0f, 25.0f}));
    ASSERT_EQ(scene.objects.size(), 2u) << log;
    ViewState view;
    InputController input(&camera, &view);
    input.scene = &scene;

    // Looked at from 6 above and 2 aside: the nearest opened object in view goes, even with the
    // well nearer; with none in view the well's line says why nothing went.
    struct Press {
        // The eye is set at the target, plus aside along x and 6 up. That looks about 71.6 degrees
        // down, so a view 60 degrees high sees the ground out to some 6.8 from the eye.
        glm::vec3 target;
        float aside;
        std::string line;
        size_t objectsLeft;
    };
    // From x = -6 the view reaches the ground near x = 0.8, past the crate's near side at -2. From
    // x = 12, looking back, it ends near 5.2 and shows neither object. The presses build on each
    // other: the second repeats the first view with the crate already gone.
    const Press presses[] = {
        {{-4.0f, townGroundHeight, 25.0f}, -2.0f, "Removed crate.obj.", 1},
        {{-4.0f, townGroundHeight, 25.0f}, -2.0f, "well is part of the town and cannot be removed.", 1},
        {{10.0f, townGroundHeight, 25.0f}, 2.0f, "No object in view to remove.", 1},
    };
    for (const Press& press : presses) {
        aim(press.target + glm::vec3(press.aside, 6.0f, 0.0f), press.target);
        testing::internal::CaptureStdout();
        input.perform(Action::DeleteObject);
        // The whole output is compared, so each press must print exactly one line.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), press.line + "\n");
        EXPECT_EQ(scene.objects.size(), press.objectsLeft);
    }
    EXPECT_EQ(scene.objects.front().name, "well");
}

TEST_F(AddedModelsGL, FFliesToShowTheObjectWholeWhileFramesGoOn)
{
    open(crate, AddPlace::onGround({0.0f, 25.0f}));
    ASSERT_EQ(scene.objects.size(), 1u) << log;
    aim(glm::vec3(-40.0f, townGroundHeight + 5.0f, 20.0f), glm::vec3(0.0f, townGroundHeight + 2.0f, 25.0f));
    ViewState view;
    InputController input(&camera, &view);
    input.scene = &scene;
    const glm::vec3 from = camera.position;
    ASSERT_TRUE(input.perform(Action::FrameObject));
    EXPECT_EQ(camera.position, from) << "the flight goes frame by frame, not at once";
    int frames = 0;
    // Steps of a sixtieth of a second should end the flight after about 30, half a second, with
    // one frame of slack for rounding. The cap of 100 stops the loop if the glide doesn't end.
    for (; input.glide.active() && frames < 100; ++frames)
        input.processInput(gltest::window(), 1.0f / 60.0f);
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 31);

    glm::vec3 boxMin;
    glm::vec3 boxMax;
    ASSERT_TRUE(scene.objectBox(0, boxMin, boxMax));
    EXPECT_NEAR(boxMax.x - boxMin.x, 4.0f, 1e-4f);
    const glm::mat4 viewProjection = camera.getProjectionMatrix() * camera.getViewMatrix();
    for (int corner = 0; corner < 8; ++corner) {
        // The three low bits of the index choose the low or high end of each axis: corner 5,
        // binary 101, takes the high x, low y and high z.
        const glm::vec3 p((corner & 1) ? boxMax.x : boxMin.x, (corner & 2) ? boxMax.y : boxMin.y,
            (corner & 4) ? boxMax.z : boxMin.z);
        const glm::vec4 clip = viewProjection * glm::vec4(p, 1.0f);
        EXPECT_LE(std::abs(clip.x / clip.w), 1.0f) << "corner " << corner;
        EXPECT_LE(std::abs(clip.y / clip.w), 1.0f) << "corner " << corner;
    }
    // The flight must also end no lower than the camera's usual height over the ground.
    EXPECT_GE(camera.position.y, townGroundHeight + camera.heightOffset - 1e-3f);
}

TEST_F(AddedModelsGL, ScaleEditKeepsTheObjectStandingWhereItWas)
{
    open(crate, AddPlace::onGround({1.0f, 24.0f}));
    ASSERT_EQ(scene.objects.size(), 1u) << log;
    // A square base turned about y is still centred on the same point, so the checks on the middle
    // of the box hold for the turned crate too.
    scene.editSelected(30.0f, glm::vec3(0.0f, 1.0f, 0.0f), 1); // turned, as a user might have
    // The factor replaces the scale instead of multiplying it: 9 after 1.5 must give 9, not 13.5.
    // Growing and shrinking both have to keep the base on the ground and the centre over (1, 24).
    for (float factor : {1.5f, 9.0f, 0.25f}) {
        ASSERT_TRUE(scene.setObjectScale(0, factor));
        glm::vec3 boxMin;
        glm::vec3 boxMax;
        ASSERT_TRUE(scene.objectBox(0, boxMin, boxMax));
        EXPECT_EQ(scene.objects[0].scale, glm::vec3(factor));
        EXPECT_NEAR(boxMin.y, townGroundHeight, 1e-3f) << "factor " << factor;
        EXPECT_NEAR(0.5f * (boxMin.x + boxMax.x), 1.0f, 1e-3f) << "factor " << factor;
        EXPECT_NEAR(0.5f * (boxMin.z + boxMax.z), 24.0f, 1e-3f) << "factor " << factor;
    }
    // Zero and negative factors are refused, and so is index 3 when the town holds a single
    // object.
    EXPECT_FALSE(scene.setObjectScale(0, 0.0f));
    EXPECT_FALSE(scene.setObjectScale(0, -1.0f));
    EXPECT_FALSE(scene.setObjectScale(3, 1.0f));
}

// F5 while kept objects load, or after one was refused, still saves their lines; a held line's
// name is taken by no new object.
TEST_F(AddedModelsGL, KeptObjectsNotInTheTownKeepTheirLayoutLines)
{
    // Its vertex has two coordinates and its face names vertices the file doesn't define, so
    // loading is refused.
    const std::string broken = dir.write("broken.obj", "v 1 2\nf 1 2 3 4 5\n");
    const glm::vec3 where[] = {{1, 2, 3}, {-4, 5, 6}, {7.5f, -8, 9}};
    // The files are only queued here and finishAll is not called, so all four still count as not
    // in the town when the lines are asked for.
    for (int i = 0; i < 3; ++i)
        scene.added->add(crate, AddPlace::exactly("kept" + std::to_string(i), where[i], glm::vec3(0, 30.0f * i, 0),
            glm::vec3(0.5f)));
    scene.added->add(broken, AddPlace::exactly("broken one", where[0], glm::vec3(0.0f), glm::vec3(1.0f)));
    const std::vector<std::string> loading = scene.added->keptLinesNotInTown(dir.path().string());
    ASSERT_EQ(loading.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        std::string path;
        layout::Placement placement;
        std::string reason;
        // Each line is read back with the layout's own parser. The chosen numbers are exact in
        // binary, so the values can be compared for equality after the trip through text.
        ASSERT_TRUE(layout::parseKeptLine(loading[static_cast<std::size_t>(i)], path, placement, reason)) << reason;
        EXPECT_EQ(path, "crate.obj");
        EXPECT_EQ(placement.name, "kept" + std::to_string(i));
        EXPECT_EQ(placement.position, where[i]);
        EXPECT_EQ(placement.rotation, glm::vec3(0, 30.0f * i, 0));
    }

    testing::internal::CaptureStderr();
    // Finishing the queue for this crate also finishes the four files queued before it: three kept
    // crates and the new one arrive, and the broken file is refused on stderr.
    open(crate, AddPlace::onGround({0.0f, 25.0f}));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(scene.objects.size(), 4u) << log;
    const std::vector<std::string> left = scene.added->keptLinesNotInTown(dir.path().string());
    ASSERT_EQ(left.size(), 1u) << "the three crates are in the town; the refused file's line stays";
    // A search that may only match at position 0 tests how the line begins. The refused file keeps
    // its path as it was given.
    EXPECT_EQ(left[0].rfind("+model \"" + broken + "\" \"broken one\" ", 0), 0u) << left[0];

    // The town has a crate.obj and the held line claims crate.obj#2, so the next crate becomes #3.
    // Two lines are then left over: the refused file's and this one.
    scene.added->hold("+model \"gone/crate.obj\" \"crate.obj#2\" 1 2 3 0 0 0 1 1 1", "crate.obj#2");
    open(crate, AddPlace::onGround({0.0f, 25.0f}));
    EXPECT_EQ(scene.objects.back().name, "crate.obj#3");
    EXPECT_EQ(scene.added->keptLinesNotInTown(dir.path().string()).size(), 2u);
}

// Files opened at start take the rows' slots as they arrive: a refused one leaves no gap, and each
// stands turned to face the start.
TEST_F(AddedModelsGL, StartFilesFillTheRowsWithoutGapsAndFaceTheStart)
{
    const glm::vec3 eye(0.0f, townGroundHeight + 10.0f, 0.0f);
    const glm::vec3 front = glm::normalize(glm::vec3(0.0f, -0.26f, 0.97f));
    const float halfWidthTangent = 0.577350f;
    testing::internal::CaptureStderr();
    // The missing file is second, so the third and fourth files must take slots 1 and 2. The
    // crates should stand at (2.5, 12), (-2.5, 12) and (7.5, 17).
    for (const std::string& file : {crate, dir.file("missing.obj"), crate, crate})
        scene.added->add(file, AddPlace::inStartRowsOf(eye, front, halfWidthTangent));
    scene.added->finishAll();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(scene.objects.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const glm::vec2 slot = placement::startSlot(i, eye, front, halfWidthTangent);
        glm::vec3 boxMin;
        glm::vec3 boxMax;
        ASSERT_TRUE(scene.objectBox(i, boxMin, boxMax));
        EXPECT_NEAR(0.5f * (boxMin.x + boxMax.x), slot.x, 1e-3f) << "file " << i;
        // A slot is a point on the ground, so its y is the world's z.
        EXPECT_NEAR(0.5f * (boxMin.z + boxMax.z), slot.y, 1e-3f) << "file " << i;
        EXPECT_NEAR(boxMin.y, townGroundHeight, 1e-3f) << "file " << i;
        EXPECT_FLOAT_EQ(scene.objects[i].rotation.y, placement::facingYaw(slot, eye)) << "file " << i;
    }
}

// No more objects from files than the layout holds: the next is refused at once with its line.
TEST_F(AddedModelsGL, OpeningPastTheLimitIsRefused)
{
    // Held lines count toward the limit although nothing was loaded for them, which fills the town
    // without opening a thousand files.
    for (std::size_t i = 0; i < AddedModels::maxOpened; ++i)
        scene.added->hold("+model \"gone.obj\" \"gone" + std::to_string(i) + "\" 0 0 0 0 0 0 1 1 1", "gone");
    testing::internal::CaptureStderr();
    scene.added->add(crate, AddPlace::onGround({0.0f, 25.0f}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "Cannot open " + crate + ": the town already holds 1000 objects from files\n");
    // Nothing was queued: the refusal came from add itself, without finishAll.
    EXPECT_TRUE(scene.added->idle());
}

} // namespace
