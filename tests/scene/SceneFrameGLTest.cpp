#include "scene/Scene.h"

#include "SceneFixtures.h"
#include "SceneLighting.h"

#include "animation/Animation.h"
#include "animation/Animator.h"
#include "camera/Camera.h"
#include "environment/Skybox.h"
#include "environment/Terrain.h"
#include "model/Model.h"
#include "scene/ObjectEditing.h"
#include "render/ShadowCasters.h"
#include "render/ShadowMaps.h"
#include "render/ShadowMapFixtures.h"
#include "support/GLTestEnvironment.h"

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using scenefixtures::townGroundHeight;

constexpr int viewSize = 256;
constexpr float frameTime = 0.1f;

// A small town put together the way the scene sets itself up, from content the test writes:
// a 40 x 40 ground plane at the height of the sun's shadow box, a 2 x 4 x 2 box on it, and
// the lamp 2 units above the ground to the box's right. The camera looks down at the box.
class SceneFrame : public gltest::GLTest {
protected:
    static const glm::vec3 boxBase;
    static const glm::vec3 lampPosition;

    void SetUp() override
    {
        gltest::GLTest::SetUp();
        testing::internal::CaptureStdout();
        scene.frames.buildPrograms();
        scene.pavementModel = std::make_unique<Model>(scenefixtures::writePlane(dir), false);
        scene.houseModel = std::make_unique<Model>(scenefixtures::writeBox(dir), false);
        loadLog = testing::internal::GetCapturedStdout();
        ASSERT_EQ(scene.pavementModel->meshes.size(), 1u) << loadLog;
        ASSERT_EQ(scene.houseModel->meshes.size(), 1u) << loadLog;

        glEnable(GL_DEPTH_TEST); // as the input controller leaves it at start-up
        camera.position = glm::vec3(0.0f, townGroundHeight + 14.0f, 9.0f);
        look(90.0f, -41.0f);
    }

    void TearDown() override
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glActiveTexture(GL_TEXTURE0);
        glViewport(0, 0, viewSize, viewSize);
        glUseProgram(0);
        gltest::GLTest::TearDown();
    }

    // The lighting program that draws the test's meshes: their diffuse texture (the default
    // one) has no texel under the alpha cut, so the lit pass draws them without it.
    Shader& litProgram() { return scene.frames.lit.opaqueProgram; }

    void look(float yaw, float pitch)
    {
        camera.yaw = yaw;
        camera.pitch = pitch;
        camera.updateCameraVectors();
    }

    void placeGroundAndBox()
    {
        scene.addObject(scene.pavementModel.get(), glm::vec3(0.0f, townGroundHeight, 25.0f), glm::vec3(40.0f, 1.0f, 40.0f),
            glm::vec3(0.0f), false, nullptr, false);
        scene.addObject(scene.houseModel.get(), boxBase, glm::vec3(2.0f, 4.0f, 2.0f), glm::vec3(0.0f), true, nullptr, false);
    }

    // The light steps of set-up: lamp, lights into the lighting program, light matrices, maps.
    void finishSetup()
    {
        scenefixtures::lightUp(scene, lampPosition);
    }

    void renderFrame() { scene.renderFrame(viewSize, viewSize, frameTime, switches); }

    void runPass(Pass pass, const FrameContext& frame) { scene.frames.runPass(pass, frame, scene.frameScene()); }

    // A frame like renderFrame's, with one or both shadow maps emptied after their passes.
    void renderFrameWithEmptyMap(bool emptySunMap, bool emptyLampMap)
    {
        scene.update(frameTime);
        const FrameContext frame = scene.beginFrame(viewSize, viewSize, switches);
        runPass(Pass::DirectionalShadow, frame);
        runPass(Pass::PointShadow, frame);
        const float farDepth = 1.0f;
        if (emptySunMap)
            glClearTexImage(scene.shadowMaps->depthMap, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &farDepth);
        if (emptyLampMap)
            glClearTexImage(scene.shadowMaps->depthCubeMap, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &farDepth);
        scene.invalidateShadowMaps();
        runPass(Pass::Lit, frame);
    }

    // Mean colour of the 3 x 3 pixels around the window position of a world point.
    glm::vec3 colourAt(const glm::vec3& world) const
    {
        const glm::vec4 clip = camera.getProjectionMatrix() * camera.getViewMatrix() * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        EXPECT_LT(std::max(std::abs(ndc.x), std::abs(ndc.y)), 0.95f) << "the point is not in view";
        const int x = static_cast<int>((ndc.x * 0.5f + 0.5f) * viewSize);
        const int y = static_cast<int>((ndc.y * 0.5f + 0.5f) * viewSize);
        unsigned char pixels[9 * 4] = {};
        glReadPixels(x - 1, y - 1, 3, 3, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glm::vec3 sum(0.0f);
        for (int i = 0; i < 9; ++i)
            sum += glm::vec3(pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2]);
        return sum / 9.0f;
    }

    static float brightness(const glm::vec3& colour) { return colour.r + colour.g + colour.b; }

    TempDir dir;
    std::string loadLog;
    Camera camera {1.0471973f, 1.0f, 0.1f, 1000.0f};
    Scene scene {&camera};
    // What the frames are drawn with; a test changes what it needs.
    RenderSwitches switches;
};

const glm::vec3 SceneFrame::boxBase(0.0f, townGroundHeight, 25.0f);
const glm::vec3 SceneFrame::lampPosition(3.5f, townGroundHeight + 2.0f, 25.0f);

TEST_F(SceneFrame, EveryPassRunsFrameAfterFrameWithoutAGLError)
{
    testing::internal::CaptureStdout();
    scene.terrain = std::make_unique<Terrain>(scene.terrainShader, scenefixtures::writeFlatHeightmap(dir, 64, 38));
    scene.skybox = std::make_unique<Skybox>();
    scene.skybox->setup(scenefixtures::writeSky(dir));
    testing::internal::GetCapturedStdout();
    placeGroundAndBox();
    finishSetup();
    const int errorsBefore = gltest::errorCount();
    for (int frame = 0; frame < 4; ++frame)
        renderFrame();
    EXPECT_EQ(gltest::errorCount(), errorsBefore) << gltest::lastError();


    // Looking up, the sky fills the window.
    look(90.0f, 40.0f);
    renderFrame();
    const glm::vec3 sky = colourAt(camera.position + 10.0f * camera.front);
    EXPECT_NEAR(sky.r, 90.0f, 3.0f);
    EXPECT_NEAR(sky.g, 140.0f, 3.0f);
    EXPECT_NEAR(sky.b, 220.0f, 3.0f);
}

TEST_F(SceneFrame, SunShadowDarkensTheGroundBehindTheBox)
{
    placeGroundAndBox();
    finishSetup();
    switches.pointLightOn = false;
    // The sun travels along (-0.4, -0.6, -0.2): the box's shadow falls towards -x and -z.
    const glm::vec3 inShadow = boxBase + glm::vec3(-2.13f, 0.0f, -1.07f);
    const glm::vec3 inSun = boxBase + glm::vec3(3.0f, 0.0f, -2.0f);

    renderFrame();
    const glm::vec3 shadowed = colourAt(inShadow);
    const glm::vec3 sunlit = colourAt(inSun);
    renderFrameWithEmptyMap(true, false);
    const glm::vec3 unshadowed = colourAt(inShadow);
    const glm::vec3 sunlitWithoutMap = colourAt(inSun);

    EXPECT_LT(brightness(shadowed), 0.5f * brightness(unshadowed));
    EXPECT_GT(brightness(unshadowed), 200.0f);
    // Open ground is lit alike with and without the map: no acne, no stray shadow.
    EXPECT_NEAR(brightness(sunlit), brightness(sunlitWithoutMap), 3.0f);
    EXPECT_NEAR(brightness(sunlit), brightness(unshadowed), 3.0f);
}

TEST_F(SceneFrame, SunShadowTouchesTheBoxWhereItStands)
{
    placeGroundAndBox();
    finishSetup();
    switches.pointLightOn = false;
    // Ground a few centimetres in front of the box's shadowed front face, 0.2 from its sunlit
    // side: the sun's ray from there meets the box and leaves it by that side less than 0.4
    // from the ground, so a bias of that depth would detach the shadow and leave the spot lit.
    camera.position = boxBase + glm::vec3(0.8f, 1.5f, -3.0f);
    look(90.0f, -37.0f);
    for (float gap : {0.03f, 0.06f}) {
        const glm::vec3 nearFoot = boxBase + glm::vec3(0.8f, 0.0f, -1.0f - gap);
        renderFrame();
        const glm::vec3 shadowed = colourAt(nearFoot);
        renderFrameWithEmptyMap(true, false);
        const glm::vec3 unshadowed = colourAt(nearFoot);
        EXPECT_LT(brightness(shadowed), 0.5f * brightness(unshadowed)) << "gap " << gap;
    }
}

// Ground tilted about z: 0 faces the sun at about 37 degrees off the normal, 50 grazes it at about
// 84 degrees. A surface may shadow itself only through acne, so the shadow map must change nothing.
class SlopeAcne : public SceneFrame, public ::testing::WithParamInterface<float> {};

TEST_P(SlopeAcne, TiltedGroundWithNothingAboveItIsLitAlikeWithAndWithoutTheMap)
{
    const float tilt = GetParam();
    scene.addObject(scene.pavementModel.get(), boxBase, glm::vec3(12.0f, 1.0f, 12.0f), glm::vec3(0.0f, 0.0f, tilt), false,
        nullptr, false);
    finishSetup();
    switches.pointLightOn = false;
    std::vector<unsigned char> withMap(viewSize * viewSize * 4), withoutMap(viewSize * viewSize * 4);
    renderFrame();
    glReadPixels(0, 0, viewSize, viewSize, GL_RGBA, GL_UNSIGNED_BYTE, withMap.data());
    renderFrameWithEmptyMap(true, false);
    glReadPixels(0, 0, viewSize, viewSize, GL_RGBA, GL_UNSIGNED_BYTE, withoutMap.data());
    int ground = 0;
    int differing = 0;
    for (size_t i = 0; i < withMap.size(); i += 4) {
        if (withoutMap[i] == 25 && withoutMap[i + 1] == 25 && withoutMap[i + 2] == 25)
            continue; // background
        ++ground;
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(withMap[i + c]) - int(withoutMap[i + c])) > 6) {
                ++differing;
                break;
            }
    }
    EXPECT_GT(ground, viewSize * viewSize / 10);
    EXPECT_LE(differing, ground / 500) << differing << " of " << ground << " pixels changed by the shadow map";
}

INSTANTIATE_TEST_SUITE_P(Tilts, SlopeAcne, ::testing::Values(0.0f, 30.0f, 45.0f, 50.0f),
    [](const auto& info) { return "Tilt" + std::to_string(static_cast<int>(info.param)); });

TEST_F(SceneFrame, LampBrightensTheGroundBelowItOnlyWhileSwitchedOn)
{
    placeGroundAndBox();
    finishSetup();
    const glm::vec3 belowLamp(lampPosition.x, townGroundHeight, lampPosition.z - 1.0f);

    switches.pointLightOn = false;
    renderFrame();
    const glm::vec3 off = colourAt(belowLamp);
    switches.pointLightOn = true;
    renderFrame();
    const glm::vec3 on = colourAt(belowLamp);
    EXPECT_GT(brightness(on), brightness(off) + 60.0f);

    GLint sent = -1;
    glGetUniformiv(litProgram().id, glGetUniformLocation(litProgram().id, "pointLightOn"), &sent);
    EXPECT_EQ(sent, 1);
}

TEST_F(SceneFrame, LampShadowDarkensTheGroundBehindTheBoxSeenFromTheLamp)
{
    placeGroundAndBox();
    finishSetup();
    // From the lamp at x = 3.5, 2 above the ground, through the box's middle 1 above the ground.
    const glm::vec3 behindBox = boxBase + glm::vec3(-3.5f, 0.0f, 0.0f);
    // As far from the lamp on its open side.
    const glm::vec3 openSide = lampPosition + glm::vec3(3.5f, -2.0f, 0.0f);

    renderFrame();
    const glm::vec3 shadowed = colourAt(behindBox);
    const glm::vec3 open = colourAt(openSide);
    renderFrameWithEmptyMap(false, true);
    const glm::vec3 unshadowed = colourAt(behindBox);
    const glm::vec3 openWithoutMap = colourAt(openSide);
    EXPECT_LT(brightness(shadowed) + 20.0f, brightness(unshadowed));
    EXPECT_NEAR(brightness(open), brightness(openWithoutMap), 3.0f);
}

// Records which matrix reaches location "boneMatrices[0]" of which program.
PFNGLUNIFORMMATRIX4FVPROC realUniformMatrix4fv = nullptr;
struct MatrixUpload {
    GLint program;
    GLint location;
    glm::mat4 value;
};
std::vector<MatrixUpload> matrixUploads;
void GLAPIENTRY recordingUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value)
{
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    matrixUploads.push_back({program, location, glm::make_mat4(value)});
    realUniformMatrix4fv(location, count, transpose, value);
}

TEST_F(SceneFrame, AnimatedObjectShowsOnePosePerFrameInAllThreePasses)
{
    // A one-bone clip that lifts the bone 10 units over 50 ticks, at 25 ticks a second.
    Animation clip;
    clip.duration = 50.0f;
    clip.ticksPerSecond = 25;
    clip.bones.emplace_back("root", 0, std::vector<PositionKey> {{{0, 0, 0}, 0.0f}, {{0, 10, 0}, 50.0f}},
        std::vector<RotationKey> {}, std::vector<ScaleKey> {});
    clip.rootNode.name = "root";
    clip.boneBindings["root"] = BoneBinding {0, glm::mat4(1.0f)};
    Animator animator(&clip);

    scene.addObject(scene.houseModel.get(), boxBase, glm::vec3(1.0f), glm::vec3(0.0f), false, &animator, true);
    placeGroundAndBox(); // still objects after the animated one
    finishSetup();

    Shader* programs[] = {&scene.depthShader, &scene.pointDepthShader, &litProgram()};
    realUniformMatrix4fv = glUniformMatrix4fv;
    glUniformMatrix4fv = recordingUniformMatrix4fv;
    std::vector<glm::mat4> poses;
    for (int frame = 1; frame <= 3; ++frame) {
        matrixUploads.clear();
        renderFrame();
        EXPECT_NEAR(animator.currentTime, 2.5f * frame, 1e-4f) << "advanced once per frame";
        std::vector<glm::mat4> perPass;
        for (Shader* program : programs) {
            const GLint location = program->getUniformLocation("boneMatrices[0]");
            ASSERT_GE(location, 0);
            for (const MatrixUpload& upload : matrixUploads)
                if (upload.program == static_cast<GLint>(program->id) && upload.location == location)
                    perPass.push_back(upload.value);
        }
        ASSERT_EQ(perPass.size(), 3u) << "one upload per pass in frame " << frame;
        EXPECT_EQ(perPass[0], perPass[1]);
        EXPECT_EQ(perPass[0], perPass[2]);
        EXPECT_EQ(perPass[0], animator.finalBoneMatrices[0]);
        poses.push_back(perPass[0]);
    }
    glUniformMatrix4fv = realUniformMatrix4fv;
    EXPECT_NEAR(poses[0][3][1], 0.5f, 1e-4f);
    EXPECT_NEAR(poses[2][3][1], 1.5f, 1e-4f);

    // The still objects drawn after it got "isAnimated" 0 in both depth programs.
    for (Shader* program : {&scene.depthShader, &scene.pointDepthShader}) {
        GLint animated = -1;
        glGetUniformiv(program->id, program->getUniformLocation("isAnimated"), &animated);
        EXPECT_EQ(animated, 0);
    }
}

TEST_F(SceneFrame, FrameUniformsReachTheirPrograms)
{
    placeGroundAndBox();
    finishSetup();
    switches.normalMappingOn = false;
    renderFrame();

    auto matrixOf = [](Shader& shader, const std::string& name) {
        glm::mat4 value(0.0f);
        glGetUniformfv(shader.id, shader.getUniformLocation(name), glm::value_ptr(value));
        return value;
    };
    auto intOf = [](Shader& shader, const std::string& name) {
        GLint value = -1;
        glGetUniformiv(shader.id, shader.getUniformLocation(name), &value);
        return value;
    };
    auto floatOf = [](Shader& shader, const std::string& name) {
        GLfloat value = -1.0f;
        glGetUniformfv(shader.id, shader.getUniformLocation(name), &value);
        return value;
    };

    EXPECT_EQ(matrixOf(scene.depthShader, "lightSpaceMatrix"), scene.lightSpaceMatrix);
    EXPECT_EQ(matrixOf(scene.depthShader, "modelMatrix"), scene.objects.back().modelMatrix);
    glm::vec3 lightPos(0.0f);
    glGetUniformfv(scene.pointDepthShader.id, scene.pointDepthShader.getUniformLocation("lightPos"), &lightPos.x);
    EXPECT_EQ(lightPos, lampPosition);
    EXPECT_EQ(floatOf(scene.pointDepthShader, "farPlane"), 25.0f);
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(matrixOf(scene.pointDepthShader, "shadowMatrices[" + std::to_string(face) + "]"),
            scene.shadowTransforms[static_cast<size_t>(face)])
            << "face " << face;
    EXPECT_EQ(matrixOf(litProgram(), "viewProjMatrix"), camera.getProjectionMatrix() * camera.getViewMatrix());
    EXPECT_EQ(matrixOf(litProgram(), "lightSpaceMatrix"), scene.lightSpaceMatrix);
    EXPECT_EQ(intOf(litProgram(), "shadowMap"), 10);
    EXPECT_EQ(intOf(litProgram(), "pointShadowMap"), 11);
    EXPECT_EQ(floatOf(litProgram(), "farPlane"), 25.0f);
    EXPECT_EQ(intOf(litProgram(), "normalMappingOn"), 0);
    glm::vec3 viewPos(0.0f);
    glGetUniformfv(litProgram().id, litProgram().getUniformLocation("viewPos"), &viewPos.x);
    EXPECT_EQ(viewPos, camera.position);
}

TEST_F(SceneFrame, EmptyObjectListStillClearsBothMapsAndDrawsTheSky)
{
    testing::internal::CaptureStdout();
    scene.skybox = std::make_unique<Skybox>();
    scene.skybox->setup(scenefixtures::writeSky(dir));
    testing::internal::GetCapturedStdout();
    finishSetup();
    const float stale = 0.25f;
    glClearTexImage(scene.shadowMaps->depthMap, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &stale);
    glClearTexImage(scene.shadowMaps->depthCubeMap, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &stale);
    renderFrame();
    float depth = 0.0f;
    glGetTextureSubImage(scene.shadowMaps->depthMap, 0, 100, 100, 0, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT,
        sizeof depth, &depth);
    EXPECT_EQ(depth, 1.0f);
    glGetTextureSubImage(scene.shadowMaps->depthCubeMap, 0, 100, 100, 5, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT,
        sizeof depth, &depth);
    EXPECT_EQ(depth, 1.0f);
    const glm::vec3 sky = colourAt(camera.position + 10.0f * camera.front);
    EXPECT_NEAR(sky.b, 220.0f, 3.0f);
}

// --- kept shadow maps ---

// A one-bone clip that carries its bone along x from -6 to +6 over 40 ticks, at 25 ticks a
// second, then starts over.
struct WalkClip {
    WalkClip()
    {
        clip.duration = 40.0f;
        clip.ticksPerSecond = 25;
        clip.bones.emplace_back("root", 0, std::vector<PositionKey> {{{-6, 0, 0}, 0.0f}, {{6, 0, 0}, 40.0f}},
            std::vector<RotationKey> {}, std::vector<ScaleKey> {});
        clip.rootNode.name = "root";
        clip.boneBindings["root"] = BoneBinding {0, glm::mat4(1.0f)};
    }
    Animation clip;
};

using shadowfixtures::MapTexels;
using shadowfixtures::readMaps;

// Texels that differ, and where the first one lies, as a failure message.
std::string differences(const std::vector<std::uint32_t>& kept, const std::vector<std::uint32_t>& full, int size)
{
    if (kept.size() != full.size())
        return "sizes differ";
    size_t count = 0;
    size_t first = 0;
    for (size_t i = 0; i < kept.size(); ++i)
        if (kept[i] != full[i] && count++ == 0)
            first = i;
    if (count == 0)
        return "";
    const size_t texels = static_cast<size_t>(size) * static_cast<size_t>(size);
    return std::to_string(count) + " texels differ, the first in layer " + std::to_string(first / texels) + " at ("
        + std::to_string(first % texels % static_cast<size_t>(size)) + ", "
        + std::to_string(first % texels / static_cast<size_t>(size)) + ")";
}

class KeptShadowMaps : public SceneFrame {
protected:
    void SetUp() override
    {
        SceneFrame::SetUp();
        // The box with every vertex on bone 0, so that the depth programs carry it along.
        testing::internal::CaptureStdout();
        walkerModel = std::make_unique<Model>(scenefixtures::writeBox(dir, "walker"), false);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(walkerModel->meshes.size(), 1u);
        Mesh& box = walkerModel->meshes[0];
        std::vector<Vertex> vertices = box.vertices;
        for (Vertex& vertex : vertices) {
            vertex.boneIds[0] = 0;
            vertex.weights[0] = 1.0f;
        }
        walkerModel->meshes[0] = Mesh(vertices, box.indices, box.textures);
        walkerModel->meshes[0].setupMesh();
    }

    void TearDown() override
    {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        SceneFrame::TearDown();
    }

    // Both shadow passes of one frame, the animation advanced by deltaTime first.
    void shadowPasses(float deltaTime)
    {
        scene.update(deltaTime);
        const FrameContext frame = scene.beginFrame(viewSize, viewSize, switches);
        runPass(Pass::DirectionalShadow, frame);
        runPass(Pass::PointShadow, frame);
    }

    // The maps as the kept frames left them, and as a full clear-and-redraw of the same frame
    // gives them; the redraw leaves the maps right for the frames that follow.
    void expectKeptMapsEqualAFullRedraw(const std::string& when)
    {
        const MapTexels kept = readMaps(*scene.shadowMaps);
        scene.invalidateShadowMaps();
        shadowPasses(0.0f);
        ASSERT_TRUE(scene.shadowCasters->redraw.directional().whole);
        const MapTexels full = readMaps(*scene.shadowMaps);
        EXPECT_EQ(differences(kept.sun, full.sun, scene.shadowMaps->shadowWidth), "") << "sun map, " << when;
        EXPECT_EQ(differences(kept.lamp, full.lamp, scene.shadowMaps->pointShadowSize), "") << "lamp cube, " << when;
    }

    const shadow::ShadowRedraw& redraw() const { return scene.shadowCasters->redraw; }

    std::unique_ptr<Model> walkerModel;
    WalkClip walk;
};

TEST_F(KeptShadowMaps, EqualAFullRedrawWhileACasterWalksAndAnObjectIsMoved)
{
    Animator animator(&walk.clip);
    // The walker crosses the ground 3 units in front of the box, past the lamp.
    scene.addObject(walkerModel.get(), boxBase + glm::vec3(0.0f, 0.0f, -3.0f), glm::vec3(1.0f, 2.0f, 1.0f),
        glm::vec3(0.0f), false, &animator, true);
    placeGroundAndBox();
    finishSetup();
    const size_t walker = 0;

    int keptFrames = 0;
    long long sunTexelsRedrawn = 0;
    shadow::TexelRect firstWalkerRect;
    shadow::TexelRect lastWalkerRect;
    for (int frame = 1; frame <= 15; ++frame) {
        // The camera looks at the box: the edit keys move it along x on three frames.
        if (frame >= 5 && frame <= 7)
            scene.editSelected(1.5f, glm::vec3(1.0f, 0.0f, 0.0f), editModeTranslate);
        shadowPasses(frameTime);
        if (!redraw().directional().whole && !redraw().cube().whole) {
            ++keptFrames;
            for (const shadow::TexelRect& region : redraw().directional().regions)
                sunTexelsRedrawn += region.area();
        }
        if (frame == 1)
            firstWalkerRect = redraw().directionalRect(walker);
        lastWalkerRect = redraw().directionalRect(walker);
        if (frame % 3 == 0)
            expectKeptMapsEqualAFullRedraw("frame " + std::to_string(frame));
    }
    ASSERT_EQ(scene.selectedIndex, 2) << "the box was the object edited";
    // Every frame after the first kept its maps, redrawing a small part of the sun's.
    EXPECT_EQ(keptFrames, 14);
    EXPECT_LT(sunTexelsRedrawn / keptFrames, 4096LL * 4096LL / 16);
    // The walker left the rectangle it started in: nothing of it may stay there.
    EXPECT_FALSE(shadow::overlaps(firstWalkerRect, lastWalkerRect));
}

TEST_F(KeptShadowMaps, ACasterBeyondTheLampsReachLeavesTheCubeAsItIs)
{
    Animator animator(&walk.clip);
    // 30 units from the lamp, beyond its far plane of 25.
    scene.addObject(walkerModel.get(), lampPosition + glm::vec3(0.0f, -2.0f, -30.0f), glm::vec3(1.0f),
        glm::vec3(0.0f), false, &animator, true);
    placeGroundAndBox();
    finishSetup();
    shadowPasses(frameTime);
    const MapTexels first = readMaps(*scene.shadowMaps);
    for (int frame = 2; frame <= 4; ++frame) {
        shadowPasses(frameTime);
        EXPECT_FALSE(redraw().cube().anything()) << "frame " << frame;
        EXPECT_TRUE(redraw().cube().casters.empty()) << "frame " << frame;
    }
    EXPECT_EQ(differences(readMaps(*scene.shadowMaps).lamp, first.lamp, scene.shadowMaps->pointShadowSize), "");
    expectKeptMapsEqualAFullRedraw("after frame 4");
}

TEST_F(KeptShadowMaps, AFrameWithNothingMovedRedrawsNothing)
{
    placeGroundAndBox();
    finishSetup();
    shadowPasses(frameTime);
    shadowPasses(frameTime);
    EXPECT_FALSE(redraw().directional().anything());
    EXPECT_FALSE(redraw().cube().anything());
    expectKeptMapsEqualAFullRedraw("after a still frame");
}

TEST_F(KeptShadowMaps, ARemovedObjectsShadowGoesAndAnAddedOnesComes)
{
    placeGroundAndBox();
    finishSetup();
    shadowPasses(frameTime);
    const MapTexels withBox = readMaps(*scene.shadowMaps);

    // The box taken out between two frames: its shadow leaves both maps.
    scene.town.removeObject(1);
    ASSERT_EQ(scene.objects.size(), 1u);
    shadowPasses(frameTime);
    const MapTexels withoutBox = readMaps(*scene.shadowMaps);
    EXPECT_NE(differences(withoutBox.sun, withBox.sun, scene.shadowMaps->shadowWidth), "");
    EXPECT_NE(differences(withoutBox.lamp, withBox.lamp, scene.shadowMaps->pointShadowSize), "");
    expectKeptMapsEqualAFullRedraw("after the removal");

    // Put back where it stood: the maps hold exactly what they held with it.
    scene.addObject(scene.houseModel.get(), boxBase, glm::vec3(2.0f, 4.0f, 2.0f), glm::vec3(0.0f), true, nullptr, false);
    shadowPasses(frameTime);
    EXPECT_EQ(differences(readMaps(*scene.shadowMaps).sun, withBox.sun, scene.shadowMaps->shadowWidth), "");
    EXPECT_EQ(differences(readMaps(*scene.shadowMaps).lamp, withBox.lamp, scene.shadowMaps->pointShadowSize), "");
}

// The state each pass leaves, whatever the GL was left in before it: the directional pass its
// own, the point pass the window as it ends the shadow passes, the terrain culling on, the sky
// GL_LESS with depth writes.
struct ExpectedState {
    bool window; // the window at the frame's size, or the sun's map at its size
    GLint cullFace; // 0: culling off
    GLint depthFunc;
    GLboolean depthWrites;
    bool scissor;
    bool linesWhenWireframe;
};

struct PassStateCase {
    const char* name;
    Pass pass;
    bool wireframe;
    ExpectedState expected;
};

class PassSetsItsState : public SceneFrame, public ::testing::WithParamInterface<PassStateCase> {
protected:
    void TearDown() override
    {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glDisable(GL_SCISSOR_TEST);
        SceneFrame::TearDown();
    }
};

TEST_P(PassSetsItsState, WhateverThePassBeforeLeft)
{
    const PassStateCase& c = GetParam();
    testing::internal::CaptureStdout();
    scene.terrain = std::make_unique<Terrain>(scene.terrainShader, scenefixtures::writeFlatHeightmap(dir, 64, 38));
    scene.skybox = std::make_unique<Skybox>();
    scene.skybox->setup(scenefixtures::writeSky(dir));
    testing::internal::GetCapturedStdout();
    placeGroundAndBox();
    finishSetup();
    switches.wireframe = c.wireframe;
    const FrameContext frame = scene.beginFrame(viewSize, viewSize, switches);

    // Everything the pass might read, set against it.
    glBindFramebuffer(GL_FRAMEBUFFER, c.expected.window ? scene.shadowMaps->depthCubeMapFBO : 0);
    glViewport(3, 4, 50, 60);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);
    glDepthFunc(GL_GREATER);
    glDepthMask(c.expected.depthWrites ? GL_FALSE : GL_TRUE);
    if (c.expected.scissor)
        glDisable(GL_SCISSOR_TEST);
    else
        glEnable(GL_SCISSOR_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, c.wireframe ? GL_FILL : GL_LINE);
    runPass(c.pass, frame);

    GLint framebuffer = -1, cullMode = 0, depthFunc = 0, viewport[4] = {}, polygonMode[2] = {};
    GLboolean depthWrites = GL_FALSE;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_CULL_FACE_MODE, &cullMode);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    const ShadowMaps& maps = *scene.shadowMaps;
    GLint target = 0;
    int size = viewSize;
    if (c.pass == Pass::DirectionalShadow) {
        target = static_cast<GLint>(maps.depthMapFBO);
        size = maps.shadowWidth;
    }
    EXPECT_EQ(framebuffer, target);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], size);
    EXPECT_EQ(viewport[3], size);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE) == GL_TRUE, c.expected.cullFace != 0);
    if (c.expected.cullFace != 0) {
        EXPECT_EQ(cullMode, c.expected.cullFace);
    }
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(depthFunc, c.expected.depthFunc);
    EXPECT_EQ(depthWrites, c.expected.depthWrites);
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE, c.expected.scissor);
    EXPECT_EQ(polygonMode[0], c.wireframe && c.expected.linesWhenWireframe ? GL_LINE : GL_FILL);
}

constexpr ExpectedState sunMapState {false, 0, GL_LESS, GL_TRUE, true, true};
constexpr ExpectedState lampCubeState {true, 0, GL_LESS, GL_TRUE, false, true};
constexpr ExpectedState litState {true, 0, GL_LESS, GL_TRUE, false, true};
constexpr ExpectedState terrainState {true, GL_BACK, GL_LESS, GL_TRUE, false, true};
constexpr ExpectedState skyState {true, GL_BACK, GL_LESS, GL_TRUE, false, true};

INSTANTIATE_TEST_SUITE_P(Passes, PassSetsItsState,
    ::testing::Values(PassStateCase {"DirectionalShadow", Pass::DirectionalShadow, false, sunMapState},
        PassStateCase {"DirectionalShadowWireframe", Pass::DirectionalShadow, true, sunMapState},
        PassStateCase {"PointShadow", Pass::PointShadow, false, lampCubeState},
        PassStateCase {"PointShadowWireframe", Pass::PointShadow, true, lampCubeState},
        PassStateCase {"Lit", Pass::Lit, false, litState}, PassStateCase {"LitWireframe", Pass::Lit, true, litState},
        PassStateCase {"Terrain", Pass::Terrain, false, terrainState},
        PassStateCase {"TerrainWireframe", Pass::Terrain, true, terrainState},
        PassStateCase {"Sky", Pass::Sky, false, skyState}, PassStateCase {"SkyWireframe", Pass::Sky, true, skyState}),
    [](const auto& info) { return std::string(info.param.name); });

// The lit pass starts the window's picture: cleared to its own grey whatever clear colour was
// set before, with both maps on their units.
TEST_F(SceneFrame, LitPassClearsTheWindowAndPutsBothMapsOnTheirUnits)
{
    finishSetup();
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0);
    const FrameContext frame = scene.beginFrame(viewSize, viewSize, switches);
    runPass(Pass::Lit, frame);
    GLint active = 0, cube = 0, flat = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &cube);
    glActiveTexture(GL_TEXTURE10);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &flat);
    EXPECT_EQ(active, GL_TEXTURE11);
    EXPECT_EQ(static_cast<GLuint>(cube), scene.shadowMaps->depthCubeMap);
    EXPECT_EQ(static_cast<GLuint>(flat), scene.shadowMaps->depthMap);
    unsigned char pixel[4] = {};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(pixel[channel], 26, 1) << "channel " << channel;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

TEST_F(SceneFrame, NothingIsDrawnBeforeSetUp)
{
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene.renderFrame(viewSize, viewSize, frameTime);
    unsigned char pixel[4] = {};
    glReadPixels(viewSize / 2, viewSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_NEAR(pixel[2], 77, 1);
}

} // namespace
