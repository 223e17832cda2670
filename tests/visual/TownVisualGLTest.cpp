// What the town looks like, checked on the generated pack through the capture tool's session:
// each check renders fixed views at fixed scene times and compares pixel counts and means with
// tolerances, never bytes, since software rasterisers differ in their last bits.
#include "CaptureSession.h"
#include "ImageCompare.h"

#include "camera/Camera.h"
#include "environment/Terrain.h"
#include "model/Model.h"
#include "animation/Animator.h"
#include "scene/ObjectEditing.h"
#include "scene/Scene.h"
#include "render/ShadowCasters.h"
#include "render/ShadowMaps.h"
#include "support/GLTestEnvironment.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The test context's window is 256 x 256; every view fills it.
constexpr int viewSize = 256;
// Positions in the scene's object list (the placement order of the scene).
const std::vector<size_t> buildingObjects = {1, 2, 3, 4, 5}; // three houses, the small building, the tower
const std::vector<size_t> characterObjects = {7, 8};          // the guard and the girl
const std::vector<size_t> firstHouse = {1};
// The clear colour of every frame (0.1 grey).
const unsigned char clearColour[3] = {26, 26, 26};

struct Pose {
    glm::vec3 position;
    float yaw;
    float pitch;
};

class TownVisual : public gltest::GLTest {
protected:
    static void SetUpTestSuite()
    {
        CaptureOptions options;
        options.width = viewSize;
        options.height = viewSize;
        session = std::make_unique<CaptureSession>(options);
        startPose = {session->camera.position, session->camera.yaw, session->camera.pitch};
    }

    static void TearDownTestSuite() { session.reset(); }

    void SetUp() override
    {
        gltest::GLTest::SetUp();
        ASSERT_TRUE(session && session->scene) << "the scene could not be set up";
        ASSERT_EQ(scene().objects.size(), 13u) << "the town's objects were not all placed";
        session->setPointLight(true);
        session->setNormalMapping(true);
        session->setWireframe(false);
        place(startPose);
    }

    static Scene& scene() { return *session->scene; }
    static Camera& camera() { return session->camera; }

    static void place(const Pose& pose)
    {
        camera().position = pose.position;
        camera().yaw = pose.yaw;
        camera().pitch = pose.pitch;
        camera().updateCameraVectors();
    }

    // Points the camera from eye at target.
    static void aim(const glm::vec3& eye, const glm::vec3& target)
    {
        const glm::vec3 d = glm::normalize(target - eye);
        place({eye, std::atan2(d.z, d.x) * 57.29578f, std::asin(d.y) * 57.29578f});
    }

    static glm::vec3 onGround(float x, float z, float above)
    {
        return {x, scene().terrain->getHeight(x, z) + above, z};
    }

    // One frame with the animation held where it is.
    static RgbImage still()
    {
        session->renderFrame(0.0f);
        return session->readImage();
    }

    static std::vector<float> stillDepth()
    {
        session->renderFrame(0.0f);
        return session->readDepth();
    }

    // The pixels where the listed objects lie in front of everything else: the depth buffer
    // changes where they are taken out of the frame (their shadows do not move depth).
    static PixelMask objectPixels(const std::vector<size_t>& indices)
    {
        const std::vector<float> with = stillDepth();
        std::vector<Model*> kept;
        for (size_t index : indices) {
            kept.push_back(scene().objects[index].model);
            scene().objects[index].model = nullptr;
        }
        const std::vector<float> without = stillDepth();
        size_t k = 0;
        for (size_t index : indices)
            scene().objects[index].model = kept[k++];
        return depthChanged(with, without, viewSize, viewSize, 1e-5f);
    }

    // A frame like renderFrame's, with the sun's depth map cleared to the far plane after its
    // pass: nothing then shadows anything.
    static RgbImage withoutSunShadow()
    {
        scene().update(0.0f);
        const FrameScene drawn = scene().frameScene();
        FrameRenderer& frames = scene().frames;
        const FrameContext frame = scene().beginFrame(viewSize, viewSize);
        frames.runPass(Pass::DirectionalShadow, frame, drawn);
        const float farDepth = 1.0f;
        glClearTexImage(scene().shadowMaps->depthMap, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &farDepth);
        scene().invalidateShadowMaps();
        for (Pass pass : {Pass::PointShadow, Pass::Lit, Pass::Terrain, Pass::Sky})
            frames.runPass(pass, frame, drawn);
        return session->readImage();
    }

    // Window pixel of a world point in the current view (top row 0).
    static glm::vec2 pixelOf(const glm::vec3& world)
    {
        const glm::vec4 clip = camera().getProjectionMatrix() * camera().getViewMatrix() * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {(ndc.x * 0.5f + 0.5f) * viewSize, (0.5f - ndc.y * 0.5f) * viewSize};
    }

    // World point of every pixel from its depth, in the current view.
    static std::vector<glm::vec3> worldPoints(const std::vector<float>& depth)
    {
        const glm::mat4 inverse = glm::inverse(camera().getProjectionMatrix() * camera().getViewMatrix());
        std::vector<glm::vec3> points(depth.size());
        for (int y = 0; y < viewSize; ++y)
            for (int x = 0; x < viewSize; ++x) {
                const size_t i = static_cast<size_t>(y * viewSize + x);
                const glm::vec4 ndc((x + 0.5f) / viewSize * 2.0f - 1.0f, 1.0f - (y + 0.5f) / viewSize * 2.0f,
                    depth[i] * 2.0f - 1.0f, 1.0f);
                const glm::vec4 world = inverse * ndc;
                points[i] = glm::vec3(world) / world.w;
            }
        return points;
    }

    static glm::dvec3 meanColour(const RgbImage& image, const PixelMask& mask)
    {
        glm::dvec3 sum(0.0);
        long count = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (mask.at(x, y)) {
                    const unsigned char* p = image.at(x, y);
                    sum += glm::dvec3(p[0], p[1], p[2]);
                    ++count;
                }
        return count > 0 ? sum / static_cast<double>(count) : sum;
    }

    static double meanLumaOver(const RgbImage& image, const PixelMask& mask)
    {
        const glm::dvec3 c = meanColour(image, mask);
        return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    }

    static std::unique_ptr<CaptureSession> session;
    static Pose startPose;
};

std::unique_ptr<CaptureSession> TownVisual::session;
Pose TownVisual::startPose;

TEST_F(TownVisual, SkyAboveTheHorizonAndGroundBelowFromTheStart)
{
    const std::vector<float> depth = stillDepth();
    const RgbImage image = session->readImage();
    const PixelMask sky = depthAtLeast(depth, viewSize, viewSize, 1.0f);
    const PixelMask ground = without(PixelMask(viewSize, viewSize, true), sky);

    const PixelMask top = rectMask(viewSize, viewSize, {0, 0, viewSize, viewSize / 10});
    const PixelMask bottom = rectMask(viewSize, viewSize, {0, viewSize / 2, viewSize, viewSize / 2});
    EXPECT_GT(fractionWithin(sky, top), 0.8) << "the top tenth of the view is mostly sky";
    EXPECT_DOUBLE_EQ(fractionWithin(ground, bottom), 1.0) << "the lower half is all ground and town";

    // In every column the sky lies above the ground: no sky pixel below the first ground pixel.
    long skyBelowGround = 0;
    for (int x = 0; x < viewSize; ++x) {
        bool groundSeen = false;
        for (int y = 0; y < viewSize; ++y) {
            groundSeen = groundSeen || ground.at(x, y);
            skyBelowGround += (groundSeen && sky.at(x, y)) ? 1 : 0;
        }
    }
    EXPECT_LE(skyBelowGround, viewSize * viewSize / 1000) << "sky pixels under the horizon";

    // The sky is the bright blue-grey sky box, not the clear colour; the ground is darker and
    // not blue.
    const glm::dvec3 skyColour = meanColour(image, sky);
    const glm::dvec3 groundColour = meanColour(image, ground);
    EXPECT_LT(fractionWithin(pixelsNear(image, clearColour, 6), sky), 0.01) << "clear colour in the sky";
    EXPECT_GE(skyColour.b, skyColour.r - 5.0) << "sky " << skyColour.r << " " << skyColour.g << " " << skyColour.b;
    EXPECT_GT(meanLumaOver(image, sky), 100.0);
    EXPECT_LT(groundColour.b, groundColour.g) << "ground " << groundColour.r << " " << groundColour.g << " "
                                              << groundColour.b;
    EXPECT_LT(meanLumaOver(image, ground), meanLumaOver(image, sky) - 30.0);
}

TEST_F(TownVisual, TheTownsBuildingsAreInViewFromTheStart)
{
    const PixelMask buildings = objectPixels(buildingObjects);
    EXPECT_GT(buildings.fraction(), 0.04) << "the buildings cover too little of the start view";
    // They stand in the view, not cut at its edge: some of them lie in its middle third.
    const PixelMask middle = rectMask(viewSize, viewSize, {viewSize / 3, viewSize / 3, viewSize / 3, viewSize / 3});
    EXPECT_GT(both(buildings, middle).count(), viewSize * viewSize / 200);
}

TEST_F(TownVisual, TheSunsShadowDarkensTheGroundBehindAHouse)
{
    const std::vector<float> depth = stillDepth();
    const RgbImage shadowed = session->readImage();
    const RgbImage unshadowed = withoutSunShadow();
    const PixelMask houses = objectPixels(buildingObjects);

    // The ground: what is neither sky nor a building, in the lower half of the view.
    const PixelMask lowerHalf = rectMask(viewSize, viewSize, {0, viewSize / 2, viewSize, viewSize / 2});
    const PixelMask ground =
        without(without(lowerHalf, depthAtLeast(depth, viewSize, viewSize, 1.0f)), houses);
    const PixelMask darker = both(darkerPixels(shadowed, unshadowed, 15.0), ground);
    EXPECT_GT(darker.fraction(), 0.02) << "too little ground is darkened by the sun's shadow";
    EXPECT_LT(meanLumaOver(shadowed, darker), 0.75 * meanLumaOver(unshadowed, darker));
    // A shadow only takes light away.
    EXPECT_LT(darkerPixels(unshadowed, shadowed, 4.0).fraction(), 0.002);
}

TEST_F(TownVisual, TheLampBrightensTheGroundUnderTheStreetLightOnlyWhenOn)
{
    const glm::vec3 lamp = scene().pointLight.position;
    const glm::vec3 below = onGround(lamp.x, lamp.z, 0.0f);
    aim(below + glm::vec3(0.0f, 10.0f, -14.0f), below);

    session->setPointLight(true);
    const std::vector<float> depth = stillDepth();
    const RgbImage on = session->readImage();
    session->setPointLight(false);
    const RgbImage off = still();

    // Ground near the foot of the light (within 2 units across) and far from it (over 15).
    const std::vector<glm::vec3> points = worldPoints(depth);
    PixelMask near(viewSize, viewSize);
    PixelMask far(viewSize, viewSize);
    for (size_t i = 0; i < points.size(); ++i) {
        if (depth[i] >= 1.0f)
            continue;
        const glm::vec3 p = points[i];
        const float across = glm::length(glm::vec2(p.x - lamp.x, p.z - lamp.z));
        near.set[i] = across < 2.0f && p.y < below.y + 0.5f;
        far.set[i] = glm::length(p - lamp) > 15.0f;
    }
    const glm::vec2 foot = pixelOf(below);
    ASSERT_GT(near.count(), 50) << "the ground under the lamp is not in view (" << foot.x << ", " << foot.y << ")";
    ASSERT_GT(far.count(), 500);

    const double nearGain = meanLumaOver(on, near) - meanLumaOver(off, near);
    const double farGain = meanLumaOver(on, far) - meanLumaOver(off, far);
    EXPECT_GT(nearGain, 12.0) << "the lamp does not light the ground under it";
    EXPECT_LT(farGain, 0.3 * nearGain) << "the lamp lights distant ground as much as its foot";
    EXPECT_LT(changedPixels(on, off, 4).fraction(), 0.9) << "the whole view changed with the lamp";
}

TEST_F(TownVisual, NormalMappingChangesACloseUpOfAWall)
{
    const glm::vec3 house = scene().objects[firstHouse.front()].position;
    aim(house + glm::vec3(6.0f, 3.0f, 0.0f), house + glm::vec3(0.0f, 3.0f, 0.0f));

    const PixelMask wall = objectPixels(firstHouse);
    ASSERT_GT(wall.fraction(), 0.9) << "the wall does not fill the view";
    session->setNormalMapping(true);
    const RgbImage mapped = still();
    const RgbImage mappedAgain = still();
    session->setNormalMapping(false);
    const RgbImage flat = still();

    EXPECT_LT(changedPixels(mapped, mappedAgain, 2).fraction(), 0.001) << "the same frame twice differs";
    EXPECT_GT(fractionWithin(changedPixels(mapped, flat, 8), wall), 0.15)
        << "normal mapping hardly changes the wall";
}

TEST_F(TownVisual, WireframeShowsLinesOverTheSky)
{
    const std::vector<float> depth = stillDepth();
    const PixelMask sky = depthAtLeast(depth, viewSize, viewSize, 1.0f);
    const PixelMask upperHalf = rectMask(viewSize, viewSize, {0, 0, viewSize, viewSize / 2});
    const PixelMask distantGround = without(upperHalf, sky);
    ASSERT_GT(sky.count(), 1000);
    ASSERT_GT(distantGround.count(), 1000);

    session->setWireframe(true);
    const RgbImage wire = still();
    session->setWireframe(false);
    const PixelMask background = pixelsNear(wire, clearColour, 3);
    const PixelMask lines = without(PixelMask(viewSize, viewSize, true), background);

    // The sky box is no longer filled: where the sky was, the clear colour shows, crossed by
    // the box's edges.
    EXPECT_GT(fractionWithin(background, sky), 0.8);
    EXPECT_GT(both(lines, sky).count(), 20) << "no line crosses the sky";
    // The distant ground is a mesh of lines with the background between them.
    const double covered = fractionWithin(lines, distantGround);
    EXPECT_GT(covered, 0.1);
    EXPECT_LT(covered, 0.97);
}

TEST_F(TownVisual, CharactersMoveOverHalfASecondWhileBuildingsStayPut)
{
    aim(onGround(4.0f, 16.0f, 2.5f), onGround(0.0f, 20.0f, 1.2f));
    // Half a second into the clips, then another half second.
    session->renderFrame(0.5f);
    const RgbImage before = still();
    const PixelMask charactersBefore = objectPixels(characterObjects);
    const PixelMask buildings = objectPixels(buildingObjects);
    session->renderFrame(0.5f);
    const RgbImage after = still();
    const PixelMask charactersAfter = objectPixels(characterObjects);

    const PixelMask characters = either(charactersBefore, charactersAfter);
    ASSERT_GT(charactersBefore.count(), 300) << "no character in view";
    ASSERT_GT(buildings.count(), 2000) << "no building in view";
    const PixelMask changed = changedPixels(before, after, 24);
    EXPECT_GT(fractionWithin(changed, characters), 0.2) << "the characters did not move";
    EXPECT_LT(fractionWithin(changed, without(buildings, characters)), 0.01) << "the buildings changed";
}

// Both maps as stored, read back whole.
std::vector<std::uint32_t> texelsOf(GLuint texture, size_t count)
{
    std::vector<std::uint32_t> texels(count);
    glGetTextureImage(texture, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
        static_cast<GLsizei>(texels.size() * sizeof(std::uint32_t)), texels.data());
    return texels;
}

size_t differingTexels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    size_t count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += a[i] != b[i] ? 1 : 0;
    return count + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// The kept maps after frames in which both characters move and a building is turned, against a
// full clear-and-redraw of the same frame: equal texel for texel.
TEST_F(TownVisual, KeptShadowMapsEqualAFullRedrawWhileCharactersMoveAndABuildingTurns)
{
    const std::vector<SceneObject> placedObjects = scene().objects;
    const int selectedBefore = scene().selectedIndex;
    const float idleTime = scene().idleAnimator->currentTime;
    const float walkTime = scene().walkAnimator->currentTime;
    const ShadowMaps& maps = *scene().shadowMaps;
    const size_t sunTexels = static_cast<size_t>(maps.shadowWidth) * static_cast<size_t>(maps.shadowHeight);
    const size_t lampTexels = static_cast<size_t>(maps.pointShadowSize) * static_cast<size_t>(maps.pointShadowSize) * 6;

    // In front of the first house, which the editing keys then turn.
    aim(onGround(17.0f, 23.45f, 2.0f), onGround(11.8f, 23.45f, 1.0f));
    int keptFrames = 0;
    for (int frame = 1; frame <= 8; ++frame) {
        if (frame == 3 || frame == 4)
            scene().editSelected(20.0f, glm::vec3(0.0f, 1.0f, 0.0f), editModeRotate);
        session->renderFrame(1.0f / 15.0f);
        const shadow::ShadowRedraw& redraw = scene().shadowCasters->redraw;
        keptFrames += !redraw.directional().whole && !redraw.cube().whole ? 1 : 0;
        if (frame % 4 != 0)
            continue;
        const std::vector<std::uint32_t> keptSun = texelsOf(maps.depthMap, sunTexels);
        const std::vector<std::uint32_t> keptLamp = texelsOf(maps.depthCubeMap, lampTexels);
        scene().invalidateShadowMaps();
        session->renderFrame(0.0f);
        EXPECT_EQ(differingTexels(keptSun, texelsOf(maps.depthMap, sunTexels)), 0u) << "sun map, frame " << frame;
        EXPECT_EQ(differingTexels(keptLamp, texelsOf(maps.depthCubeMap, lampTexels)), 0u)
            << "lamp cube, frame " << frame;
    }
    EXPECT_EQ(scene().selectedIndex, 1) << "the house in view was turned";
    EXPECT_EQ(keptFrames, 8) << "every frame kept the maps from the one before";

    scene().objects = placedObjects;
    scene().selectedIndex = selectedBefore;
    scene().idleAnimator->currentTime = idleTime;
    scene().walkAnimator->currentTime = walkTime;
    session->renderFrame(0.0f);
}

} // namespace

// Every way the capture tool draws (frames, pass by pass, a video) builds its session from the
// options: the files of --add must be in the town once the session exists.
class CaptureWithFiles : public gltest::GLTest {};

TEST_F(CaptureWithFiles, TheSessionOpensTheOptionsFilesBeforeItsFirstFrame)
{
    const std::string box = "/usr/share/assimp/models/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb";
    CaptureOptions options;
    options.width = viewSize;
    options.height = viewSize;
    options.addFiles = {box, "/no/such/model.glb"};
    testing::internal::CaptureStderr();
    CaptureSession withFiles(options);
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(withFiles.scene);
    std::size_t opened = 0;
    for (const SceneObject& object : withFiles.scene->objects)
        opened += object.sourcePath == box ? 1 : 0;
    EXPECT_EQ(opened, 1u);
    EXPECT_EQ(withFiles.scene->objects.size(), 14u) << "the town's 13 and the one file that opens";
    EXPECT_NE(errors.find("Cannot open /no/such/model.glb: "), std::string::npos) << errors;
}
