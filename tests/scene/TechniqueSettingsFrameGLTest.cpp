#include "scene/Scene.h"

#include "SceneFixtures.h"
#include "SceneLighting.h"

#include "animation/Animator.h"
#include "camera/Camera.h"
#include "environment/Skybox.h"
#include "environment/Terrain.h"
#include "model/Model.h"
#include "render/TechniqueSettingRows.h"
#include "support/GLTestEnvironment.h"

#include <GL/glew.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using scenefixtures::townGroundHeight;
using techniquerows::withSetting;

constexpr int viewSize = 256;

// A small town set up the way the scene sets itself up: a ground plane at the height of the
// sun's shadow box with a 2 x 4 x 2 box on it, the terrain below, the sky, the lamp beside the
// box; and a box opened from a file beside it, drawn by the opened models' programs. The camera
// looks down at the boxes.
class TechniqueFrame : public gltest::GLTest {
protected:
    static const glm::vec3 boxBase;

    void SetUp() override
    {
        gltest::GLTest::SetUp();
        testing::internal::CaptureStdout();
        scene.frames.buildPrograms();
        scene.pavementModel = std::make_unique<Model>(scenefixtures::writePlane(dir), false);
        scene.houseModel = std::make_unique<Model>(scenefixtures::writeBox(dir), false);
        ASSERT_EQ(scene.houseModel->meshes.size(), 1u);
        // Placed before the terrain comes, which would lift them by its height.
        scene.addObject(scene.pavementModel.get(), glm::vec3(0.0f, townGroundHeight, 25.0f),
            glm::vec3(40.0f, 1.0f, 40.0f), glm::vec3(0.0f), false, nullptr, false);
        scene.addObject(scene.houseModel.get(), boxBase, glm::vec3(2.0f, 4.0f, 2.0f), glm::vec3(0.0f), true, nullptr, false);
        scene.terrain = std::make_unique<Terrain>(scene.terrainShader, scenefixtures::writeFlatHeightmap(dir, 64, 38));
        scene.skybox = std::make_unique<Skybox>();
        scene.skybox->setup(scenefixtures::writeSky(dir));
        testing::internal::GetCapturedStdout();
        scenefixtures::lightUp(scene, boxBase + glm::vec3(3.5f, 2.0f, 0.0f));
        opened.push_back(scene.objects.back());
        opened.back().modelMatrix[3] += glm::vec4(-4.0f, 0.0f, 0.0f, 0.0f);
        opened.back().sourcePath = "box.gltf";

        glEnable(GL_DEPTH_TEST); // as the input controller leaves it at start-up
        camera.position = glm::vec3(0.0f, townGroundHeight + 14.0f, 9.0f);
        camera.yaw = 90.0f;
        camera.pitch = -41.0f;
        camera.updateCameraVectors();
    }

    void TearDown() override
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glActiveTexture(GL_TEXTURE0);
        glUseProgram(0);
        gltest::GLTest::TearDown();
    }

    // The programs a frame's passes drew with: the town's objects, the opened box, the ground.
    struct Drawn {
        Shader* lit = nullptr;
        Shader* opened = nullptr;
        Shader* terrain = nullptr;
    };

    Shader* liveProgram(GLint id)
    {
        for (Shader* program : scene.frames.programs())
            if (program->id == static_cast<unsigned>(id))
                return program;
        ADD_FAILURE() << "program " << id << " is not among the live programs";
        return nullptr;
    }

    Shader* drawnBy(Pass pass, const FrameContext& frame, const FrameScene& drawn)
    {
        scene.frames.runPass(pass, frame, drawn);
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        return liveProgram(current);
    }

    // One frame's passes with these settings, the lit pass run once for the town's objects and
    // once for the opened box, so that each leaves its own program current.
    Drawn drawFrame(const TechniqueSettings& settings)
    {
        const FrameScene whole = scene.frameScene();
        const FrameContext frame
            = scene.frames.beginFrame(whole, viewSize, viewSize, switches, DebugChoice(), settings);
        scene.frames.runPass(Pass::DirectionalShadow, frame, whole);
        scene.frames.runPass(Pass::PointShadow, frame, whole);
        Drawn programs;
        programs.lit = drawnBy(Pass::Lit, frame, whole);
        FrameScene openedOnly = whole;
        openedOnly.objects = &opened;
        programs.opened = drawnBy(Pass::Lit, frame, openedOnly);
        programs.terrain = drawnBy(Pass::Terrain, frame, whole);
        scene.frames.runPass(Pass::Sky, frame, whole);
        return programs;
    }

    static glm::vec3 uniformOf(const Shader& program, const char* name)
    {
        const GLint location = glGetUniformLocation(program.id, name);
        EXPECT_GE(location, 0) << name << " is not a uniform of " << programLabel(program.stages);
        GLfloat value[4] = {};
        if (location >= 0)
            glGetUniformfv(program.id, location, value);
        return glm::vec3(value[0], value[1], value[2]);
    }

    static bool builtWith(const Shader& program, const std::string& line)
    {
        for (const ShaderStage& stage : program.stages)
            if (stage.definitions.find(line) == std::string::npos)
                return false;
        return !program.stages.empty();
    }

    static bool linked(const Shader& program)
    {
        GLint status = 0;
        glGetProgramiv(program.id, GL_LINK_STATUS, &status);
        return status != 0;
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
    Camera camera {1.0471973f, 1.0f, 0.1f, 1000.0f};
    Scene scene {&camera};
    std::vector<SceneObject> opened;
    RenderSwitches switches;
};

const glm::vec3 TechniqueFrame::boxBase(0.0f, townGroundHeight, 25.0f);

enum class Drew { Lit, Opened, Terrain };

struct UniformCheck {
    Drew program;
    const char* uniform;
    glm::vec3 value;
};

struct SettingCase {
    const char* name;
    const char* setting;
    glm::vec3 value;
    // The definition the window programs are built with; null: the default programs draw.
    const char* definition;
    std::vector<UniformCheck> checks;
};

const SettingCase settingCases[] = {
    // Toward the sun at azimuth 90: (0, sin e, cos e) at the town's elevation; the ground's light
    // turned about the vertical by 90 - 26.565 degrees.
    {"SunAzimuth", "sun.azimuth", glm::vec3(90.0f), nullptr,
        {{Drew::Lit, "dirLight.direction", {0.0f, -0.801784f, -0.597614f}},
            {Drew::Opened, "dirLight.direction", {0.0f, -0.801784f, -0.597614f}},
            {Drew::Terrain, "lightDir", {-0.447214f, 1.0f, 1.341641f}}}},
    {"SunElevation", "sun.elevation", glm::vec3(30.0f), nullptr,
        {{Drew::Lit, "dirLight.direction", {-0.774597f, -0.5f, -0.387298f}},
            {Drew::Opened, "dirLight.direction", {-0.774597f, -0.5f, -0.387298f}}}},
    {"SunColour", "sun.color", glm::vec3(1.0f, 0.45f, 0.35f), "#define TECHNIQUE_SETTINGS\n",
        {{Drew::Lit, "dirLight.color", {1.0f, 0.45f, 0.35f}}, {Drew::Opened, "dirLight.color", {1.0f, 0.45f, 0.35f}},
            {Drew::Terrain, "groundSunTint", {1.0f, 0.5f, 0.5f}}}},
    {"LampColour", "lamp.color", glm::vec3(0.2f, 0.4f, 0.6f), nullptr,
        {{Drew::Lit, "pointLight.color", {0.2f, 0.4f, 0.6f}}, {Drew::Opened, "pointLight.color", {0.2f, 0.4f, 0.6f}}}},
    {"LampReach", "lamp.reach", glm::vec3(100.0f), nullptr,
        {{Drew::Lit, "pointLight.attenuation", {1.0f, 0.045f, 0.008f}},
            {Drew::Opened, "pointLight.attenuation", {1.0f, 0.045f, 0.008f}}}},
    {"Ambient", "light.ambient", glm::vec3(0.4f), "#define TECHNIQUE_SETTINGS\n",
        {{Drew::Lit, "dirLight.ambient", glm::vec3(0.4f)}, {Drew::Lit, "pointLight.ambient", glm::vec3(0.4f)},
            {Drew::Opened, "dirLight.ambient", glm::vec3(0.4f)}, {Drew::Terrain, "groundAmbient", {0.6f, 0.0f, 0.0f}}}},
    {"SunBias", "sunShadow.bias", glm::vec3(2.0f), "#define TECHNIQUE_SETTINGS\n",
        {{Drew::Lit, "sunShadowBiasScale", {2.0f, 0.0f, 0.0f}}, {Drew::Opened, "sunShadowBiasScale", {2.0f, 0.0f, 0.0f}}}},
    {"SunFilter1", "sunShadow.filter", glm::vec3(1.0f), "#define SUN_SHADOW_TAPS_1\n", {}},
    {"SunFilter4", "sunShadow.filter", glm::vec3(4.0f), "#define SUN_SHADOW_TAPS_4\n", {}},
    {"SunFilter16", "sunShadow.filter", glm::vec3(16.0f), "#define SUN_SHADOW_TAPS_16\n", {}},
    {"GroundBias", "sunShadow.groundBias", glm::vec3(0.5f), "#define TECHNIQUE_SETTINGS\n",
        {{Drew::Terrain, "groundShadowBiasScale", {0.5f, 0.0f, 0.0f}}}},
    {"GroundFilter1", "sunShadow.groundFilter", glm::vec3(1.0f), "#define GROUND_SHADOW_TAPS_1\n", {}},
    {"GroundFilter4", "sunShadow.groundFilter", glm::vec3(4.0f), "#define GROUND_SHADOW_TAPS_4\n", {}},
    {"GroundFilter9", "sunShadow.groundFilter", glm::vec3(9.0f), "#define GROUND_SHADOW_TAPS_9\n", {}},
    {"LampBias", "lampShadow.bias", glm::vec3(3.0f), "#define TECHNIQUE_SETTINGS\n",
        {{Drew::Lit, "lampShadowBiasScale", {3.0f, 0.0f, 0.0f}}, {Drew::Opened, "lampShadowBiasScale", {3.0f, 0.0f, 0.0f}}}},
    {"LampFilter1", "lampShadow.filter", glm::vec3(1.0f), "#define LAMP_SHADOW_TAPS_1\n", {}},
    {"LampFilter16", "lampShadow.filter", glm::vec3(16.0f), "#define LAMP_SHADOW_TAPS_16\n", {}},
    {"MinTessLevel", "terrain.minTessLevel", glm::vec3(4.0f), nullptr, {{Drew::Terrain, "minTessLevel", {4.0f, 0.0f, 0.0f}}}},
    {"MaxTessLevel", "terrain.maxTessLevel", glm::vec3(20.0f), nullptr, {{Drew::Terrain, "maxTessLevel", {20.0f, 0.0f, 0.0f}}}},
    {"MinDistance", "terrain.minDistance", glm::vec3(10.0f), nullptr, {{Drew::Terrain, "minDistance", {10.0f, 0.0f, 0.0f}}}},
    {"MaxDistance", "terrain.maxDistance", glm::vec3(300.0f), nullptr, {{Drew::Terrain, "maxDistance", {300.0f, 0.0f, 0.0f}}}},
    {"Segments", "terrain.segmentsPerScreenHeight", glm::vec3(80.0f), "#define TECHNIQUE_SETTINGS\n",
        {{Drew::Terrain, "segmentsPerScreenHeight", {80.0f, 0.0f, 0.0f}}}},
    {"NormalStrength", "surface.normalStrength", glm::vec3(0.5f), "#define TECHNIQUE_SETTINGS\n",
        {{Drew::Lit, "normalStrength", {0.5f, 0.0f, 0.0f}}, {Drew::Opened, "normalStrength", {0.5f, 0.0f, 0.0f}},
            {Drew::Terrain, "normalStrength", {0.5f, 0.0f, 0.0f}}}},
};

void PrintTo(const SettingCase& c, std::ostream* out) { *out << c.setting << " = " << c.value.x; }

class SettingReachesItsProgram : public TechniqueFrame, public ::testing::WithParamInterface<SettingCase> {};

// With the setting changed, the programs the passes draw with hold its value, or are the variant
// built with its definition; each compiles, links and draws without a GL error (the fixture
// fails a test during which the driver reported one).
TEST_P(SettingReachesItsProgram, InTheFrame)
{
    const SettingCase& c = GetParam();
    const TechniqueSettings settings = withSetting(c.setting, c.value);
    testing::internal::CaptureStderr();
    const Drawn drawn = drawFrame(settings);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(drawn.lit && drawn.opened && drawn.terrain);
    const Shader* defaults[] = {&scene.frames.lit.opaqueProgram, &scene.frames.lit.pbrOpaqueProgram,
        &scene.frames.terrain.program};
    const Shader* used[] = {drawn.lit, drawn.opened, drawn.terrain};
    // The opened box was drawn, by the opened models' program.
    EXPECT_NE(programLabel(drawn.opened->stages).find("pbr_frag"), std::string::npos);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(linked(*used[i])) << programLabel(used[i]->stages);
        if (c.definition) {
            EXPECT_NE(used[i], defaults[i]);
            EXPECT_TRUE(builtWith(*used[i], c.definition)) << programLabel(used[i]->stages);
        } else {
            EXPECT_EQ(used[i], defaults[i]) << programLabel(used[i]->stages);
        }
    }
    for (const UniformCheck& check : c.checks) {
        const Shader& program
            = check.program == Drew::Lit ? *drawn.lit : check.program == Drew::Opened ? *drawn.opened : *drawn.terrain;
        const glm::vec3 value = uniformOf(program, check.uniform);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(value[k], check.value[k], 1e-5f) << check.uniform << "[" << k << "]";
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingReachesItsProgram, ::testing::ValuesIn(settingCases),
    [](const auto& info) { return std::string(info.param.name); });

// At the defaults the passes draw with the default programs, which hold the town's values; after
// changes and a return to the defaults they hold them again, exactly, and a frame with nothing
// changed sends nothing.
TEST_F(TechniqueFrame, DefaultsDrawTheTownsProgramsWithTheTownsValues)
{
    const auto expectTownValues = [&](const Drawn& drawn, const char* when) {
        ASSERT_TRUE(drawn.lit && drawn.opened && drawn.terrain);
        EXPECT_EQ(drawn.lit, &scene.frames.lit.opaqueProgram) << when;
        EXPECT_EQ(drawn.opened, &scene.frames.lit.pbrOpaqueProgram) << when;
        EXPECT_EQ(drawn.terrain, &scene.frames.terrain.program) << when;
        EXPECT_NE(drawn.opened->id, 0u) << when;
        for (const Shader* program : {drawn.lit, drawn.opened}) {
            EXPECT_EQ(uniformOf(*program, "dirLight.direction"), glm::vec3(-0.4f, -0.6f, -0.2f)) << when;
            EXPECT_EQ(uniformOf(*program, "dirLight.color"), glm::vec3(1.0f, 0.9f, 0.7f)) << when;
            EXPECT_EQ(uniformOf(*program, "dirLight.ambient"), glm::vec3(0.2f)) << when;
            EXPECT_EQ(uniformOf(*program, "pointLight.color"), glm::vec3(1.0f)) << when;
            EXPECT_EQ(uniformOf(*program, "pointLight.ambient"), glm::vec3(0.2f)) << when;
            EXPECT_EQ(uniformOf(*program, "pointLight.attenuation"), glm::vec3(1.0f, 0.09f, 0.032f)) << when;
        }
        EXPECT_EQ(uniformOf(*drawn.terrain, "lightDir"), glm::vec3(1.0f)) << when;
        EXPECT_EQ(uniformOf(*drawn.terrain, "maxTessLevel").x, 60.0f) << when;
    };
    expectTownValues(drawFrame(TechniqueSettings()), "at first");
    EXPECT_EQ(scene.frames.techniqueUniforms.sends(), 0u);
    EXPECT_EQ(scene.frames.debugPrograms.setCount(), 0u);

    TechniqueSettings changed;
    changed.sunAzimuth = 200.0f;
    changed.lampColor = glm::vec3(0.5f, 0.0f, 0.0f);
    changed.lampReach = 20.0f;
    changed.ambient = 0.5f;
    changed.maxTessLevel = 10.0f;
    drawFrame(changed);
    drawFrame(withSetting("sun.elevation", glm::vec3(20.0f)));
    drawFrame(TechniqueSettings());
    const unsigned sent = scene.frames.techniqueUniforms.sends();
    expectTownValues(drawFrame(TechniqueSettings()), "back at the defaults");
    EXPECT_EQ(scene.frames.techniqueUniforms.sends(), sent);
}

// A change of the sun's azimuth by half a turn throws the box's shadow to its other side: the
// spot shadowed at the town's sun is lit, and its mirror image across the box is shadowed.
TEST_F(TechniqueFrame, MovedSunMovesTheShadow)
{
    switches.pointLightOn = false;
    // The town's sun travels along (-0.4, -0.6, -0.2): the shadow falls towards -x and -z.
    const glm::vec3 shadowedSide = boxBase + glm::vec3(-2.13f, 0.0f, -1.07f);
    const glm::vec3 otherSide = boxBase + glm::vec3(2.13f, 0.0f, 1.07f);
    TechniqueSettings turned;
    turned.sunAzimuth = TechniqueSettings::defaultSunAzimuth + 180.0f;

    scene.renderFrame(viewSize, viewSize, 0.0f, switches, nullptr, DebugChoice(), TechniqueSettings());
    const glm::vec3 townShadowed = colourAt(shadowedSide);
    const glm::vec3 townOther = colourAt(otherSide);
    scene.renderFrame(viewSize, viewSize, 0.0f, switches, nullptr, DebugChoice(), turned);
    const glm::vec3 turnedShadowed = colourAt(shadowedSide);
    const glm::vec3 turnedOther = colourAt(otherSide);
    // And back: the town's shadow where it was.
    scene.renderFrame(viewSize, viewSize, 0.0f, switches, nullptr, DebugChoice(), TechniqueSettings());
    const glm::vec3 backShadowed = colourAt(shadowedSide);

    EXPECT_LT(brightness(townShadowed), 0.5f * brightness(townOther));
    EXPECT_LT(brightness(turnedOther), 0.5f * brightness(turnedShadowed));
    EXPECT_GT(brightness(turnedShadowed), 1.5f * brightness(townShadowed));
    EXPECT_NEAR(brightness(backShadowed), brightness(townShadowed), 1.0f);
}

// A debug view with technique variants builds one set with both definitions, which compiles.
TEST_F(TechniqueFrame, DebugViewAndTechniqueDefinitionsBuildOneSet)
{
    TechniqueSettings settings;
    settings.sunShadowFilter = 16;
    settings.groundShadowFilter = 1;
    settings.lampShadowFilter = 16;
    settings.normalStrength = 0.0f;
    DebugChoice sun;
    sun.view = DebugView::Sun;
    testing::internal::CaptureStderr();
    scene.renderFrame(viewSize, viewSize, 0.0f, switches, nullptr, sun, settings);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(scene.frames.debugPrograms.setCount(), 1u);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    const std::vector<Shader*> programs = scene.frames.debugPrograms.programs();
    ASSERT_EQ(programs.size(), 6u);
    for (const Shader* program : programs) {
        EXPECT_TRUE(linked(*program)) << programLabel(program->stages);
        EXPECT_TRUE(builtWith(*program, "#define DEBUG_VIEW_SUN\n#define TECHNIQUE_SETTINGS\n#define SUN_SHADOW_TAPS_16\n"
                                        "#define GROUND_SHADOW_TAPS_1\n#define LAMP_SHADOW_TAPS_16\n"))
            << programLabel(program->stages);
    }
}


// A skin of more bones than the programs' array is drawn with a bone-buffer variant, built from
// the program of its pass with that program's values: it gets the settings as that program does,
// built before a change or after it, and the town's values back at the defaults.
TEST_F(TechniqueFrame, BoneBufferVariantsGetTheSettings)
{
    Animator large(nullptr);
    large.finalBoneMatrices.assign(150, glm::mat4(1.0f));
    std::vector<SceneObject> skinned {scene.objects.back()};
    skinned[0].animated = true;
    skinned[0].animator = &large;
    const auto litProgram = [&](const TechniqueSettings& settings) {
        FrameScene drawn = scene.frameScene();
        drawn.objects = &skinned;
        const FrameContext frame = scene.frames.beginFrame(drawn, viewSize, viewSize, switches, DebugChoice(), settings);
        scene.frames.runPass(Pass::Lit, frame, drawn);
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        for (Shader* variant : scene.frames.renderer.skinning.programs())
            if (variant->id == static_cast<unsigned>(current))
                return variant;
        ADD_FAILURE() << "the box was not drawn with a bone-buffer variant";
        return static_cast<Shader*>(nullptr);
    };
    const Shader* atDefaults = litProgram(TechniqueSettings());
    ASSERT_NE(atDefaults, nullptr);
    EXPECT_EQ(uniformOf(*atDefaults, "pointLight.color"), glm::vec3(1.0f));

    const TechniqueSettings red = withSetting("lamp.color", glm::vec3(1.0f, 0.0f, 0.0f));
    const Shader* changed = litProgram(red);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(uniformOf(*changed, "pointLight.color"), glm::vec3(1.0f, 0.0f, 0.0f));

    // A variant program (its own bone-buffer variant built now, from a program that holds red).
    TechniqueSettings redAndBiased = red;
    redAndBiased.sunShadowBias = 2.0f;
    const Shader* ofVariant = litProgram(redAndBiased);
    ASSERT_NE(ofVariant, nullptr);
    EXPECT_EQ(uniformOf(*ofVariant, "pointLight.color"), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(uniformOf(*ofVariant, "sunShadowBiasScale").x, 2.0f);

    const Shader* back = litProgram(TechniqueSettings());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back, atDefaults);
    EXPECT_EQ(uniformOf(*back, "pointLight.color"), glm::vec3(1.0f));
}

} // namespace
