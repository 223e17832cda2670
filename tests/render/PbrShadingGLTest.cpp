#include "render/FrameRenderer.h"
#include "render/PbrFormula.h"
#include "render/SkyLighting.h"

#include "environment/Skybox.h"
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

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using gltest::GLTest;
using pbrformula::linearToSrgb;

constexpr int viewSize = 256; // the test window's

glm::vec3 readPixel(int x, int y)
{
    unsigned char rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return glm::vec3(rgba[0], rgba[1], rgba[2]);
}

void expectColour(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const std::string& where)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(actual[c], expected[c], tolerance) << where << ", channel " << c;
}

// 0 to 255 as the window stores a linear colour once encoded.
glm::vec3 displayed(const glm::vec3& linear) { return linearToSrgb(linear) * 255.0f; }

// Quads 2 x 2 facing +z in front of the eye at the origin (looking down -z), opened from a file
// (so drawn with the opened models' program), under a sun of known colour whose shadow map is
// empty; the lamp is off unless a test turns it on. Nothing else lights them.
class PbrShading : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        testing::internal::CaptureStderr();
        renderer.buildPrograms();
        ASSERT_EQ(testing::internal::GetCapturedStderr(), "");
        lights.addDirectionalLight(DirectionalLight {});
        lights.addPointLight(PointLight {});
        setSun(glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.5f), glm::vec3(0.0f));

        frame.lightSpaceMatrix = glm::ortho(-4.0f, 4.0f, -4.0f, 4.0f, 1.0f, 20.0f)
            * glm::lookAt(glm::vec3(0.0f, 0.0f, 5.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        sunMap = shadowfixtures::emptySunMap();
        lampMap = shadowfixtures::emptyCubeMap();
        frame.width = viewSize;
        frame.height = viewSize;
        frame.projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f);
        frame.viewProjection = frame.projection * frame.view;
        frame.directionalShadowMap = sunMap;
        frame.pointShadowMap = lampMap;
        frame.switches.pointLightOn = false;

        dir.write("quad.obj", "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                              "vn 0 0 1\nf 1/1/1 2/2/1 3/3/1 4/4/1\n");
        white = texture("white.png", "diffuseTexture", {255, 255, 255, 255}, true);
    }

    void TearDown() override
    {
        models.clear();
        glDeleteTextures(1, &sunMap);
        glDeleteTextures(1, &lampMap);
        glUseProgram(0);
        glActiveTexture(GL_TEXTURE0);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        GLTest::TearDown();
    }

    // The sun travelling along `direction`, its diffuse and ambient terms (colour white).
    void setSun(const glm::vec3& direction, const glm::vec3& diffuse, const glm::vec3& ambient)
    {
        DirectionalLight& sun = lights.directionalLights.front();
        sun.direction = direction;
        sun.color = glm::vec3(1.0f);
        sun.diffuse = diffuse;
        sun.ambient = ambient;
        lights.applyTo(renderer.lit.program);
        lights.applyTo(renderer.lit.opaqueProgram);
        // Built on the first draw of an opened model, the opened models' programs copy the lights
        // from the lighting programs; after that they are set like them.
        for (Shader* opened : {&renderer.lit.pbrProgram, &renderer.lit.pbrOpaqueProgram})
            if (opened->id != 0)
                lights.applyTo(*opened);
    }

    std::shared_ptr<Texture> texture(const std::string& name, const std::string& type,
        const std::vector<unsigned char>& rgba, bool srgb)
    {
        EXPECT_TRUE(fixtures::writeSolidPng(dir.file(name), 4, 4, 4, rgba));
        auto made = std::make_shared<Texture>();
        made->type = type;
        testing::internal::CaptureStdout();
        TextureSource source = readTextureSource(dir.file(name), Texture::maxSize());
        if (srgb)
            made->uploadSrgb(std::move(source));
        else
            made->upload(std::move(source));
        testing::internal::GetCapturedStdout();
        return made;
    }

    // A quad whose middle is at `middle`, turned about y by `turn` degrees; opened from a file
    // unless `town`.
    Mesh& addQuad(const glm::vec3& middle, const MeshMaterial& material, float turn = 0.0f, bool town = false)
    {
        testing::internal::CaptureStdout();
        models.push_back(std::make_unique<Model>(dir.file("quad.obj"), false));
        testing::internal::GetCapturedStdout();
        Model& model = *models.back();
        EXPECT_EQ(model.meshes.size(), 1u);
        Mesh& mesh = model.meshes.front();
        mesh.textures = {white};
        mesh.material = material;
        SceneObject object;
        object.model = &model;
        object.modelMatrix = glm::rotate(glm::translate(glm::mat4(1.0f), middle), glm::radians(turn), glm::vec3(0, 1, 0));
        object.sourcePath = town ? "" : "quad.gltf";
        objects.push_back(object);
        return mesh;
    }

    glm::vec3 drawAndReadMiddle(DebugView view = DebugView::Final)
    {
        frame.debug.view = view;
        FrameScene scene;
        scene.objects = &objects;
        scene.skyLight = skyLight;
        renderer.runPass(Pass::Lit, frame, scene);
        // Without a sky nothing is drawn there, but the BLEND meshes follow it.
        renderer.runPass(Pass::Sky, frame, scene);
        glFinish();
        return readPixel(viewSize / 2, viewSize / 2);
    }

    static MeshMaterial surface(const glm::vec3& base, float metallic, float roughness)
    {
        MeshMaterial m;
        m.baseColorFactor = glm::vec4(base, 1.0f);
        m.metallicFactor = metallic;
        m.roughnessFactor = roughness;
        m.doubleSided = false;
        return m;
    }

    TempDir dir;
    FrameRenderer renderer;
    Lights lights;
    FrameContext frame;
    GLuint sunMap = 0;
    GLuint lampMap = 0;
    std::shared_ptr<Texture> white;
    std::vector<std::unique_ptr<Model>> models;
    std::vector<SceneObject> objects;
    // Whether the frames say the sky's light is bound.
    bool skyLight = false;
};

// A face-on quad seen along its normal, lit by the sun from the given direction: the pixel is the
// BRDF times the sun's radiance (pi times its diffuse term) times n.l, encoded.
struct BrdfCase {
    const char* name;
    glm::vec3 base;
    float metallic;
    float roughness;
    // Degrees of the light from the normal, in the x-z plane.
    float lightAngle;
};

const BrdfCase brdfCases[] = {
    {"RoughDielectricLitHeadOn", {0.8f, 0.3f, 0.2f}, 0.0f, 1.0f, 0.0f},
    {"HalfRoughDielectricAtSixty", {0.8f, 0.3f, 0.2f}, 0.0f, 0.5f, 60.0f},
    {"HalfRoughGoldAtFortyFive", {1.0f, 0.77f, 0.34f}, 1.0f, 0.5f, 45.0f},
    {"FairlySmoothMetalOffItsPeak", {0.6f, 0.6f, 0.65f}, 1.0f, 0.35f, 50.0f},
    {"HalfMetalAtThirty", {0.2f, 0.5f, 0.9f}, 0.5f, 0.7f, 30.0f},
    {"GrazingLightOnADielectric", {0.9f, 0.9f, 0.9f}, 0.0f, 0.8f, 80.0f},
};

class PbrBrdf : public PbrShading, public ::testing::WithParamInterface<BrdfCase> {};

TEST_P(PbrBrdf, MatchesTheFormulaOnTheCpu)
{
    const BrdfCase& c = GetParam();
    const float a = glm::radians(c.lightAngle);
    const glm::vec3 toLight(std::sin(a), 0.0f, std::cos(a));
    const glm::vec3 sunDiffuse(0.5f);
    setSun(-toLight, sunDiffuse, glm::vec3(0.0f));
    addQuad(glm::vec3(0.0f, 0.0f, -3.0f), surface(c.base, c.metallic, c.roughness));
    const glm::vec3 n(0.0f, 0.0f, 1.0f);
    const glm::vec3 expected = pbrformula::pi * sunDiffuse
        * pbrformula::brdfTimesCosine(n, n, toLight, c.base, c.metallic, c.roughness);
    expectColour(drawAndReadMiddle(), displayed(expected), 3.0f, c.name);
}

INSTANTIATE_TEST_SUITE_P(Table, PbrBrdf, ::testing::ValuesIn(brdfCases),
    [](const auto& info) { return std::string(info.param.name); });

// The town alone never builds the opened models' programs; the first opened model does, and they
// take the lights the lighting program holds.
TEST_F(PbrShading, ProgramsAreBuiltForTheFirstOpenedModel)
{
    setSun(glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.5f), glm::vec3(0.0f));
    const std::size_t townPrograms = renderer.programs().size();
    addQuad(glm::vec3(0.0f, 0.0f, -3.0f), surface(glm::vec3(0.5f), 0.0f, 1.0f), 0.0f, true);
    drawAndReadMiddle();
    EXPECT_EQ(renderer.lit.pbrProgram.id, 0u);
    EXPECT_EQ(renderer.programs().size(), townPrograms);
    objects.back().sourcePath = "quad.gltf";
    const glm::vec3 lit = drawAndReadMiddle();
    EXPECT_NE(renderer.lit.pbrOpaqueProgram.id, 0u);
    EXPECT_EQ(renderer.programs().size(), townPrograms + 2) << "the reloader must see them";
    const glm::vec3 n(0.0f, 0.0f, 1.0f);
    expectColour(lit, displayed(pbrformula::pi * glm::vec3(0.5f)
        * pbrformula::brdfTimesCosine(n, n, n, glm::vec3(0.5f), 0.0f, 1.0f)), 3.0f, "lit by the copied sun");
}

// The complaint that started it: a metal and a dielectric of one base colour came out alike.
// A white, rough, non-metal quad under a uniform sky and nothing else (the sun gives no light)
// reads the sky's own value: the white furnace, through the opened models' program built with
// the sky as its ambient light.
TEST_F(PbrShading, AWhiteRoughSurfaceUnderAUniformSkyShowsTheSky)
{
    // A sky of 188 of 255 in every texel: about half of full light once decoded.
    constexpr int side = 16;
    const std::vector<unsigned char> texels(side * side * 4, 188);
    GLuint cube = 0;
    glGenTextures(1, &cube);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    for (int face = 0; face < 6; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0, GL_RGBA8, side, side, 0, GL_RGBA,
            GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    testing::internal::CaptureStderr();
    const SkyLighting sky(cube);
    ASSERT_EQ(testing::internal::GetCapturedStderr(), "");
    skyLight = true;
    setSun(glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f), glm::vec3(0.0f));
    addQuad(glm::vec3(0.0f, 0.0f, -3.0f), surface({1.0f, 1.0f, 1.0f}, 0.0f, 1.0f));
    const glm::vec3 seen = drawAndReadMiddle();
    ASSERT_NE(renderer.lit.pbrProgram.stages.back().path.find("sky_light_frag"), std::string::npos);
    const float skyLinear = pbrformula::srgbToLinear(188.0f / 255.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(pbrformula::srgbToLinear(seen[i] / 255.0f), skyLinear, 0.05f * skyLinear) << "channel " << i;
    glDeleteTextures(1, &cube);
}

TEST_F(PbrShading, MetalAndDielectricOfOneBaseColourDiffer)
{
    // Seen off the mirror direction: the dielectric shows its diffuse colour, the metal (which
    // has none) only the tail of its highlight.
    const float a = glm::radians(60.0f);
    setSun(-glm::vec3(std::sin(a), 0.0f, std::cos(a)), glm::vec3(0.6f), glm::vec3(0.1f));
    const glm::vec3 base(0.7f, 0.2f, 0.1f);
    Mesh& quad = addQuad(glm::vec3(0.0f, 0.0f, -3.0f), surface(base, 0.0f, 0.4f));
    const glm::vec3 dielectric = drawAndReadMiddle();
    quad.material.metallicFactor = 1.0f;
    const glm::vec3 metal = drawAndReadMiddle();
    const glm::vec3 difference = glm::abs(dielectric - metal);
    EXPECT_GT(std::max(difference.r, std::max(difference.g, difference.b)), 40.0f)
        << "dielectric " << dielectric.r << " " << dielectric.g << " " << dielectric.b << ", metal " << metal.r << " "
        << metal.g << " " << metal.b;
    // A metal has no diffuse part: its colour is the base colour's hue, carried by the reflection.
    EXPECT_GT(metal.r, metal.g);
}

// A BLEND quad in front of an opaque one, listed first: drawn after it, it shows the blend of
// both (straight alpha over the encoded colours) and leaves the depth of the one behind.
TEST_F(PbrShading, ABlendQuadShowsTheBlendOfItAndWhatIsBehind)
{
    setSun(glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.5f), glm::vec3(0.2f));
    MeshMaterial front = surface({0.1f, 0.9f, 0.2f}, 0.0f, 1.0f);
    front.baseColorFactor.a = 0.25f;
    const MeshMaterial back = surface({0.9f, 0.1f, 0.1f}, 0.0f, 1.0f);
    addQuad(glm::vec3(0.0f, 0.0f, -3.0f), front);
    const glm::vec3 frontAlone = drawAndReadMiddle();
    objects.clear();
    addQuad(glm::vec3(0.0f, 0.0f, -5.0f), back);
    const glm::vec3 backAlone = drawAndReadMiddle();
    ASSERT_GT(glm::length(frontAlone - backAlone), 100.0f) << "the two colours must tell apart";

    objects.clear();
    front.alphaMode = AlphaMode::Blend;
    addQuad(glm::vec3(0.0f, 0.0f, -3.0f), front);
    addQuad(glm::vec3(0.0f, 0.0f, -5.0f), back);
    const glm::vec3 blended = drawAndReadMiddle();
    expectColour(blended, 0.25f * frontAlone + 0.75f * backAlone, 2.0f, "blend");
    float depth = 0.0f;
    glReadPixels(viewSize / 2, viewSize / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    const glm::vec4 clip = frame.projection * glm::vec4(0.0f, 0.0f, -5.0f, 1.0f);
    EXPECT_NEAR(depth, 0.5f * clip.z / clip.w + 0.5f, 1e-4f) << "the blended quad wrote its depth";
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "blending outlived the pass";
}

// OPAQUE ignores alpha; MASK cuts under its cut-off, not over it.
struct AlphaCase {
    const char* name;
    AlphaMode mode;
    float alpha;
    float cutoff;
    bool drawn;
};

const AlphaCase alphaCases[] = {
    {"OpaqueDrawsWhateverItsAlpha", AlphaMode::Opaque, 0.1f, 0.5f, true},
    {"MaskCutsUnderItsCutoff", AlphaMode::Mask, 0.4f, 0.5f, false},
    {"MaskKeepsWhatIsOver", AlphaMode::Mask, 0.4f, 0.3f, true},
};

class PbrAlpha : public PbrShading, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(PbrAlpha, ModeDecidesWhatIsDrawn)
{
    const AlphaCase& c = GetParam();
    MeshMaterial material = surface({0.9f, 0.9f, 0.2f}, 0.0f, 1.0f);
    material.baseColorFactor.a = c.alpha;
    material.alphaMode = c.mode;
    material.alphaCutoff = c.cutoff;
    addQuad(glm::vec3(0.0f, 0.0f, -3.0f), material);
    drawAndReadMiddle();
    float depth = 0.0f;
    glReadPixels(viewSize / 2, viewSize / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth < 1.0f, c.drawn) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, PbrAlpha, ::testing::ValuesIn(alphaCases),
    [](const auto& info) { return std::string(info.param.name); });

// Drawn after the sky, a BLEND quad in front of nothing else blends over the sky's colour (drawn
// before it, it would be painted over, since it leaves no depth).
TEST_F(PbrShading, ABlendQuadBlendsOverTheSky)
{
    for (const char* name : {"right", "left", "top", "bottom", "front", "back"})
        ASSERT_TRUE(fixtures::writeSolidPng(dir.file(std::string(name) + ".png"), 2, 2, 3, {255, 0, 255}));
    Skybox sky;
    testing::internal::CaptureStdout();
    sky.setup(dir.path().string());
    testing::internal::GetCapturedStdout();
    setSun(glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.5f), glm::vec3(0.2f));
    MeshMaterial glass = surface({0.1f, 0.9f, 0.2f}, 0.0f, 1.0f);
    glass.baseColorFactor.a = 0.5f;
    addQuad(glm::vec3(0.0f, 0.0f, -3.0f), glass);
    FrameScene scene;
    scene.objects = &objects;
    scene.skybox = &sky;
    const auto drawWithSky = [&] {
        for (Pass pass : {Pass::Lit, Pass::Sky})
            renderer.runPass(pass, frame, scene);
        glFinish();
        return readPixel(viewSize / 2, viewSize / 2);
    };
    const glm::vec3 opaque = drawWithSky();
    const glm::vec3 skyColour = readPixel(2, 2);
    ASSERT_GT(glm::length(opaque - skyColour), 100.0f);
    objects.back().model->meshes.front().material.alphaMode = AlphaMode::Blend;
    expectColour(drawWithSky(), 0.5f * opaque + 0.5f * skyColour, 2.0f, "over the sky");
}

// Turned away from the eye: a single-sided quad draws nothing; a double-sided one is lit on the
// side the eye sees, by its flipped normal (the sun shines from the eye's side).
TEST_F(PbrShading, ASingleSidedQuadSeenFromBehindDrawsNothing)
{
    setSun(glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.5f), glm::vec3(0.0f));
    const glm::vec3 base(0.6f, 0.5f, 0.4f);
    Mesh& quad = addQuad(glm::vec3(0.0f, 0.0f, -3.0f), surface(base, 0.0f, 1.0f), 180.0f);
    const glm::vec3 background(std::round(LitPass::clearGrey * 255.0f));
    expectColour(drawAndReadMiddle(), background, 1.0f, "single-sided from behind");
    quad.material.doubleSided = true;
    const glm::vec3 n(0.0f, 0.0f, 1.0f);
    const glm::vec3 lit = pbrformula::pi * glm::vec3(0.5f) * pbrformula::brdfTimesCosine(n, n, n, base, 0.0f, 1.0f);
    expectColour(drawAndReadMiddle(), displayed(lit), 3.0f, "double-sided from behind");
    // And seen from the front, single-sided is drawn.
    quad.material.doubleSided = false;
    objects.back().modelMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -3.0f));
    expectColour(drawAndReadMiddle(), displayed(lit), 3.0f, "single-sided from the front");
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE)) << "culling outlived the pass";
}

// An occlusion map of 0 at full strength takes all the ambient light and none of the sun's.
struct OcclusionCase {
    const char* name;
    glm::vec3 sunDiffuse;
    glm::vec3 sunAmbient;
    float strength;
    // Of the picture without the map (decoded to linear), the share the map leaves.
    float share;
};

const OcclusionCase occlusionCases[] = {
    {"AmbientOnlyIsTakenAway", glm::vec3(0.0f), glm::vec3(0.6f), 1.0f, 0.0f},
    {"AmbientOnlyAtHalfStrengthIsHalved", glm::vec3(0.0f), glm::vec3(0.6f), 0.5f, 0.5f},
    {"SunOnlyIsUntouched", glm::vec3(0.5f), glm::vec3(0.0f), 1.0f, 1.0f},
};

class PbrOcclusion : public PbrShading, public ::testing::WithParamInterface<OcclusionCase> {};

TEST_P(PbrOcclusion, DarkensTheAmbientTermOnly)
{
    const OcclusionCase& c = GetParam();
    setSun(glm::vec3(0.0f, 0.0f, -1.0f), c.sunDiffuse, c.sunAmbient);
    Mesh& quad = addQuad(glm::vec3(0.0f, 0.0f, -3.0f), surface({0.8f, 0.8f, 0.8f}, 0.0f, 0.7f));
    const glm::vec3 without = drawAndReadMiddle();
    ASSERT_GT(without.g, 60.0f) << "nothing to darken";
    quad.textures.push_back(texture("dark.png", "occlusionTexture", {0, 255, 255, 255}, false));
    quad.material.occlusionStrength = c.strength;
    const glm::vec3 with = drawAndReadMiddle();
    glm::vec3 expected;
    for (int i = 0; i < 3; ++i)
        expected[i] = linearToSrgb(c.share * pbrformula::srgbToLinear(without[i] / 255.0f)) * 255.0f;
    expectColour(with, expected, 2.0f, c.name);
}

INSTANTIATE_TEST_SUITE_P(Table, PbrOcclusion, ::testing::ValuesIn(occlusionCases),
    [](const auto& info) { return std::string(info.param.name); });

// Each channel view shows its channel of an opened model, colours as displayed.
struct ChannelCase {
    const char* name;
    DebugView view;
    MeshMaterial material;
    // A linear data map (metallic-roughness or occlusion) of this RGBA, or none.
    std::string mapType;
    std::vector<unsigned char> map;
    float expected;
};

MeshMaterial channelMaterial(float base, float metallic, float roughness, float occlusion, float emission)
{
    MeshMaterial m;
    m.baseColorFactor = glm::vec4(glm::vec3(base), 1.0f);
    m.metallicFactor = metallic;
    m.roughnessFactor = roughness;
    m.occlusionStrength = occlusion;
    m.emissiveFactor = glm::vec3(emission);
    return m;
}

const ChannelCase channelCases[] = {
    // 0.214 is mid grey once encoded.
    {"AlbedoShowsTheBaseColourAsDisplayed", DebugView::Albedo, channelMaterial(0.214f, 0, 1, 1, 0), "", {}, 127.5f},
    {"MetallicIsTheMapsBlueTimesTheFactor", DebugView::Metallic, channelMaterial(1, 0.6f, 1, 1, 0),
        "metallicRoughnessTexture", {0, 255, 128, 255}, 0.6f * 128.0f},
    {"RoughnessIsTheMapsGreenTimesTheFactor", DebugView::Roughness, channelMaterial(1, 1, 0.8f, 1, 0),
        "metallicRoughnessTexture", {255, 64, 255, 255}, 0.8f * 64.0f},
    {"OcclusionIsWhatTheMapLeavesByItsStrength", DebugView::Occlusion, channelMaterial(1, 0, 1, 0.5f, 0),
        "occlusionTexture", {0, 255, 255, 255}, 127.5f},
    {"EmissionIsTheFactorAsDisplayed", DebugView::Emission, channelMaterial(1, 0, 1, 1, 0.214f), "emissionTexture",
        {255, 255, 255, 255}, 127.5f},
    {"RoughnessWithoutAMapIsTheFactor", DebugView::Roughness, channelMaterial(1, 1, 0.5f, 1, 0), "", {}, 127.5f},
};

class PbrChannels : public PbrShading, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(PbrChannels, ViewShowsItsChannel)
{
    const ChannelCase& c = GetParam();
    Mesh& quad = addQuad(glm::vec3(0.0f, 0.0f, -3.0f), c.material);
    if (!c.mapType.empty())
        quad.textures.push_back(texture("map.png", c.mapType, c.map, c.mapType == "emissionTexture"));
    expectColour(drawAndReadMiddle(c.view), glm::vec3(c.expected), 2.0f, c.name);
}

INSTANTIATE_TEST_SUITE_P(Table, PbrChannels, ::testing::ValuesIn(channelCases),
    [](const auto& info) { return std::string(info.param.name); });

// The town's objects have no metalness, roughness or occlusion: black; their emission map shows.
TEST_F(PbrShading, TownObjectsShowBlackOrTheirEmissionInTheChannelViews)
{
    Mesh& quad = addQuad(glm::vec3(0.0f, 0.0f, -3.0f), MeshMaterial {}, 0.0f, true);
    quad.textures.push_back(texture("glow.png", "emissionTexture", {200, 100, 50, 255}, false));
    for (DebugView view : {DebugView::Metallic, DebugView::Roughness, DebugView::Occlusion})
        expectColour(drawAndReadMiddle(view), glm::vec3(0.0f), 1.0f, debugViewName(view));
    expectColour(drawAndReadMiddle(DebugView::Emission), glm::vec3(200, 100, 50), 2.0f, "emission");
}

// Every byte of an sRGB base colour map comes back as itself through the albedo view: decoded
// by the upload, encoded by the program.
TEST_F(PbrShading, AnSrgbMapRoundTripsThroughTheAlbedoView)
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < 256; ++i)
        pixels.insert(pixels.end(), {static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                                        static_cast<unsigned char>(i), 255});
    ASSERT_TRUE(fixtures::writePng(dir.file("ramp.png"), 16, 16, 4, pixels));
    auto ramp = std::make_shared<Texture>();
    ramp->type = "diffuseTexture";
    testing::internal::CaptureStdout();
    ramp->uploadSrgb(readTextureSource(dir.file("ramp.png"), Texture::maxSize()));
    testing::internal::GetCapturedStdout();
    Mesh& quad = addQuad(glm::vec3(0.0f), MeshMaterial {});
    quad.textures = {ramp};
    // The quad fills a 16 x 16 window, one texel to a pixel.
    frame.width = 16;
    frame.height = 16;
    frame.viewProjection = glm::mat4(1.0f);
    frame.eye = glm::vec3(0.0f, 0.0f, 5.0f);
    drawAndReadMiddle(DebugView::Albedo);
    std::vector<unsigned char> read(16 * 16 * 4);
    glReadPixels(0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    // The image's first row is uploaded first: v = 0, the window's bottom row.
    int worst = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < 3; ++c) {
                const int want = pixels[static_cast<size_t>((y * 16 + x) * 4 + c)];
                const int got = read[static_cast<size_t>((y * 16 + x) * 4 + c)];
                worst = std::max(worst, std::abs(want - got));
            }
    EXPECT_LE(worst, 1);
}

// Off, light past white is clipped; on, the PBR Neutral curve brings it under white.
TEST_F(PbrShading, ToneMappingBendsOnlyWhenOn)
{
    setSun(glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f), glm::vec3(0.0f));
    MeshMaterial glow = surface(glm::vec3(0.0f), 0.0f, 1.0f);
    glow.emissiveFactor = glm::vec3(2.0f, 0.5f, 0.1f);
    Mesh& mesh = addQuad(glm::vec3(0.0f, 0.0f, -3.0f), glow);
    auto emission = texture("emit.png", "emissionTexture", {255, 255, 255, 255}, true);
    mesh.textures = {white, emission};
    expectColour(drawAndReadMiddle(), displayed(glow.emissiveFactor), 2.0f, "off");
    frame.debug.toneMapping = true;
    expectColour(drawAndReadMiddle(), displayed(pbrformula::neutralToneMap(glow.emissiveFactor)), 2.0f, "on");
}

} // namespace
