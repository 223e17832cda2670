#include "render/SkyLighting.h"

#include "gpu/Bindings.h"
#include "gpu/Shader.h"
#include "render/SplitSum.h"
#include "environment/Skybox.h"
#include "scene/AddedModel.h"
#include "scene/Town.h"

#include "support/GLTestEnvironment.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using gltest::GLTest;

constexpr int skyFaceSize = 16;

// A sky cube as the sky box makes one: RGBA8 faces, linear filtering, no mips; face i is the
// grey byte of greys[i] (in the cube map's order +x, -x, +y, -y, +z, -z).
GLuint makeSkyCube(const std::array<unsigned char, 6>& greys)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    for (int face = 0; face < 6; ++face) {
        const std::vector<unsigned char> pixels(skyFaceSize * skyFaceSize * 4, greys[static_cast<std::size_t>(face)]);
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0, GL_RGBA, skyFaceSize, skyFaceSize,
            0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return texture;
}

// Every texel's red channel of one level of a cube (all six faces).
std::vector<float> cubeLevel(GLuint cube, int level, int size)
{
    std::vector<float> rgba(static_cast<std::size_t>(size * size * 6 * 4));
    glGetTextureImage(cube, level, GL_RGBA, GL_FLOAT, static_cast<GLsizei>(rgba.size() * sizeof(float)), rgba.data());
    std::vector<float> red;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        red.push_back(rgba[i]);
    return red;
}

// A program of one fragment that shows what the sky-light functions give for one direction,
// built the way a lit program takes them: the functions' file as one more fragment stage.
class SkyLightProbe {
public:
    SkyLightProbe()
    {
        const std::string probe = dir.write("probe_frag.shader",
            "#version 450 core\n"
            "out vec4 colour;\n"
            "uniform vec3 direction;\n"
            "uniform float roughness;\n"
            "uniform float NdotV;\n"
            "uniform vec3 F0;\n"
            "uniform int specular;\n"
            "vec3 skyDiffuse(vec3 n);\n"
            "vec3 skySpecular(vec3 r, float roughness, float NdotV, vec3 F0);\n"
            "void main()\n"
            "{\n"
            "    vec3 n = normalize(direction);\n"
            "    colour = vec4(specular != 0 ? skySpecular(n, roughness, NdotV, F0) : skyDiffuse(n), 1.0);\n"
            "}\n");
        testing::internal::CaptureStderr();
        buildProgram(program, {{GL_VERTEX_SHADER, "src/Shader/sky_face_vert.shader"},
                                  {GL_FRAGMENT_SHADER, probe},
                                  {GL_FRAGMENT_SHADER, "src/Shader/sky_light_frag.shader"}});
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        glCreateTextures(GL_TEXTURE_2D, 1, &target);
        glTextureStorage2D(target, 1, GL_RGBA32F, 1, 1);
        glCreateFramebuffers(1, &framebuffer);
        glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, target, 0);
        glCreateVertexArrays(1, &vertexArray);
    }
    ~SkyLightProbe()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &target);
        glDeleteVertexArrays(1, &vertexArray);
    }
    SkyLightProbe(const SkyLightProbe&) = delete;
    SkyLightProbe& operator=(const SkyLightProbe&) = delete;

    glm::vec3 diffuse(const glm::vec3& n) { return run(n, false, 0.0f, 1.0f, glm::vec3(0.0f)); }
    glm::vec3 specular(const glm::vec3& r, float roughness, float NdotV, const glm::vec3& F0)
    {
        return run(r, true, roughness, NdotV, F0);
    }

    Shader program;

private:
    glm::vec3 run(const glm::vec3& direction, bool specular, float roughness, float NdotV, const glm::vec3& F0)
    {
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, 1, 1);
        glBindVertexArray(vertexArray);
        program.use();
        program.setVec3("direction", direction);
        program.setInt("specular", specular ? 1 : 0);
        program.setFloat("roughness", roughness);
        program.setFloat("NdotV", NdotV);
        program.setVec3("F0", F0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        float pixel[4] = {0, 0, 0, 0};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, pixel);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glBindVertexArray(0);
        glUseProgram(0);
        return glm::vec3(pixel[0], pixel[1], pixel[2]);
    }

    TempDir dir;
    GLuint target = 0;
    GLuint framebuffer = 0;
    GLuint vertexArray = 0;
};

class SkyLightingBuild : public GLTest {
protected:
    void TearDown() override
    {
        for (GLuint cube : cubes)
            glDeleteTextures(1, &cube);
        GLTest::TearDown();
    }

    SkyLighting build(const std::array<unsigned char, 6>& greys)
    {
        cubes.push_back(makeSkyCube(greys));
        testing::internal::CaptureStderr();
        SkyLighting lighting(cubes.back());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        return lighting;
    }

    std::vector<GLuint> cubes;
};

const std::array<glm::vec3, 8> directions = {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0),
    glm::vec3(0, -1, 0), glm::vec3(0, 0, 1), glm::vec3(0, 0, -1), glm::vec3(1, 1, 1), glm::vec3(-0.3f, 0.8f, -0.5f)};

// A uniform white sky: irradiance pi over pi is 1 everywhere, every roughness's prefiltered sky
// is 1, and a smooth surface seen head-on reflects all of it whatever F0.
TEST_F(SkyLightingBuild, AWhiteSkyLightsEverythingWithOne)
{
    const SkyLighting lighting = build({255, 255, 255, 255, 255, 255});
    SkyLightProbe probe;
    for (const glm::vec3& n : directions) {
        SCOPED_TRACE(testing::Message() << "n " << n.x << " " << n.y << " " << n.z);
        const glm::vec3 diffuse = probe.diffuse(n);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(diffuse[c], 1.0f, 0.05f);
    }
    for (int level = 0; level < SkyLighting::specularLevels; ++level) {
        const std::vector<float> texels
            = cubeLevel(lighting.specularTexture(), level, SkyLighting::specularSize >> level);
        const auto [low, high] = std::minmax_element(texels.begin(), texels.end());
        EXPECT_NEAR(*low, 1.0f, 0.02f) << "level " << level;
        EXPECT_NEAR(*high, 1.0f, 0.02f) << "level " << level;
    }
    // A smooth surface seen head-on reflects F0 of it (the table's scale is 1 and its bias 0 there).
    for (float F0 : {1.0f, 0.04f}) {
        const glm::vec3 reflected = probe.specular(glm::vec3(0.2f, 0.9f, 0.1f), 0.0f, 1.0f, glm::vec3(F0));
        EXPECT_NEAR(reflected.g, F0, 0.03f * F0) << F0;
    }
    // A white metal's reflection of the white sky at any roughness is the split sum's scale + bias
    // (the prefiltered sky being 1): the table is read at (NdotV, roughness), not the other way.
    struct Case {
        float roughness;
        float NdotV;
    };
    for (const Case c : {Case {0.3f, 1.0f}, Case {0.6f, 1.0f}, Case {1.0f, 1.0f}, Case {0.5f, 0.5f},
             Case {0.8f, 0.2f}, Case {0.2f, 0.7f}}) {
        const glm::vec2 sums = splitsum::integrate(c.NdotV, c.roughness, 4096);
        const glm::vec3 reflected = probe.specular(glm::vec3(0.2f, 0.9f, 0.1f), c.roughness, c.NdotV, glm::vec3(1.0f));
        EXPECT_NEAR(reflected.g, sums.x + sums.y, 0.02f) << c.roughness << " " << c.NdotV;
        EXPECT_LE(reflected.g, 1.01f) << c.roughness << " " << c.NdotV;
    }
}

// One white face (+x) in a dark grey sky: the irradiance is brightest facing it and darkest
// facing away, and each rougher specular level is smoother than the one before.
TEST_F(SkyLightingBuild, OneBrightFaceLightsTowardItAndBlursWithRoughness)
{
    const SkyLighting lighting = build({255, 51, 51, 51, 51, 51});
    SkyLightProbe probe;
    const float toward = probe.diffuse(glm::vec3(1, 0, 0)).r;
    const float away = probe.diffuse(glm::vec3(-1, 0, 0)).r;
    for (const glm::vec3& n : directions) {
        const float e = probe.diffuse(n).r;
        EXPECT_LE(e, toward + 1e-4f) << n.x << " " << n.y << " " << n.z;
        EXPECT_GE(e, away - 1e-4f) << n.x << " " << n.y << " " << n.z;
    }
    // Facing the white face, its form factor from the cube's middle (0.554) of white and the rest
    // of the grey's linear 0.0331; facing away, the grey alone (nine coefficients ring a little).
    EXPECT_NEAR(toward, 0.554f + 0.446f * 0.0331f, 0.03f);
    EXPECT_NEAR(away, 0.0331f, 0.01f);

    // The smooth level keeps the sky as it is, in linear light: white over the grey's 0.0331.
    float previousRatio = 1e9f;
    for (int level = 0; level < SkyLighting::specularLevels; ++level) {
        const int size = SkyLighting::specularSize >> level;
        const std::vector<float> texels = cubeLevel(lighting.specularTexture(), level, size);
        const auto [low, high] = std::minmax_element(texels.begin(), texels.end());
        // The brightest texel is on the white face.
        EXPECT_LT(std::distance(texels.begin(), high), size * size) << "level " << level;
        ASSERT_GT(*low, 0.0f) << "level " << level;
        const float ratio = *high / *low;
        if (level == 0) {
            EXPECT_NEAR(ratio, 1.0f / 0.0331f, 2.0f);
        }
        EXPECT_LT(ratio, previousRatio) << "level " << level;
        previousRatio = ratio;
    }
    // The roughest level still leans toward the white face but has spread it well away from it.
    EXPECT_LT(previousRatio, 0.75f / 0.0331f);
    EXPECT_GT(previousRatio, 1.5f);
}

// The table read back matches the CPU's split sum at texels' middles across it.
TEST_F(SkyLightingBuild, TheBrdfTableMatchesTheCpuSplitSum)
{
    const SkyLighting lighting = build({255, 255, 255, 255, 255, 255});
    constexpr int size = SkyLighting::brdfLutSize;
    std::vector<float> rg(static_cast<std::size_t>(size * size * 2));
    glGetTextureImage(lighting.brdfLutTexture(), 0, GL_RG, GL_FLOAT, static_cast<GLsizei>(rg.size() * sizeof(float)),
        rg.data());
    struct Texel {
        int x; // NdotV across
        int y; // roughness up
    };
    for (const Texel t : {Texel {size - 1, 0}, Texel {0, 0}, Texel {10, 100}, Texel {64, 64}, Texel {100, 20},
             Texel {127, 127}, Texel {32, 96}}) {
        const float NdotV = (static_cast<float>(t.x) + 0.5f) / size;
        const float roughness = (static_cast<float>(t.y) + 0.5f) / size;
        const glm::vec2 expected = splitsum::integrate(NdotV, roughness, SkyLighting::brdfLutSamples);
        const std::size_t at = static_cast<std::size_t>(t.y * size + t.x) * 2;
        EXPECT_NEAR(rg[at], expected.x, 0.005f + 0.005f * expected.x) << t.x << " " << t.y;
        EXPECT_NEAR(rg[at + 1], expected.y, 0.005f + 0.005f * expected.y) << t.x << " " << t.y;
    }
    // Smooth and head-on: scale + bias is 1.
    const std::size_t headOn = static_cast<std::size_t>(size - 1) * 2;
    EXPECT_NEAR(rg[headOn] + rg[headOn + 1], 1.0f, 0.02f);
}

// The results' shapes, their units (the C++ constants and the GLSL's own bindings agree), and the
// GL state the build had to touch put back.
TEST_F(SkyLightingBuild, LeavesTheResultsOnTheirUnitsAndTheRestAsItWas)
{
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glViewport(3, 4, 50, 60);
    const SkyLighting lighting = build({255, 128, 128, 128, 128, 128});
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP_SEAMLESS));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 3);
    EXPECT_EQ(viewport[3], 60);
    GLint framebuffer = -1, program = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(framebuffer, 0);
    EXPECT_EQ(program, 0);
    glDisable(GL_BLEND);
    glViewport(0, 0, 256, 256);

    struct Bound {
        unsigned unit;
        GLenum binding;
        GLuint texture;
    };
    for (const Bound b : {Bound {bindings::skyIrradianceUnit, GL_TEXTURE_BINDING_2D, lighting.irradianceTexture()},
             Bound {bindings::skySpecularUnit, GL_TEXTURE_BINDING_CUBE_MAP, lighting.specularTexture()},
             Bound {bindings::skyBrdfLutUnit, GL_TEXTURE_BINDING_2D, lighting.brdfLutTexture()}}) {
        glActiveTexture(GL_TEXTURE0 + b.unit);
        GLint bound = 0;
        glGetIntegerv(b.binding, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), b.texture) << "unit " << b.unit;
        EXPECT_NE(b.texture, 0u);
    }
    glActiveTexture(GL_TEXTURE0);

    GLint levels = 0, width = 0;
    glGetTextureParameteriv(lighting.specularTexture(), GL_TEXTURE_IMMUTABLE_LEVELS, &levels);
    glGetTextureLevelParameteriv(lighting.specularTexture(), 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(levels, SkyLighting::specularLevels);
    EXPECT_EQ(width, SkyLighting::specularSize);
    GLint format = 0;
    glGetTextureLevelParameteriv(lighting.brdfLutTexture(), 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_RG16F);
    glGetTextureLevelParameteriv(lighting.irradianceTexture(), 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, SkyLighting::irradianceCoefficients);

    SkyLightProbe probe;
    struct Sampler {
        const char* name;
        unsigned unit;
    };
    for (const Sampler s : {Sampler {"skyIrradianceSH", bindings::skyIrradianceUnit},
             Sampler {"skySpecularMap", bindings::skySpecularUnit}, Sampler {"skyBrdfLut", bindings::skyBrdfLutUnit}}) {
        GLint unit = -1;
        glGetUniformiv(probe.program.id, probe.program.getUniformLocation(s.name), &unit);
        EXPECT_EQ(static_cast<unsigned>(unit), s.unit) << s.name;
    }
}

// The owner moves its textures and deletes them when it goes; a moved-from owner deletes nothing.
TEST_F(SkyLightingBuild, OwnsItsTexturesAndMovesThem)
{
    GLuint ids[3];
    {
        SkyLighting first = build({200, 200, 200, 200, 200, 200});
        ids[0] = first.irradianceTexture();
        ids[1] = first.specularTexture();
        ids[2] = first.brdfLutTexture();
        SkyLighting second = std::move(first);
        EXPECT_EQ(first.specularTexture(), 0u);
        EXPECT_EQ(second.specularTexture(), ids[1]);
        for (GLuint id : ids)
            EXPECT_TRUE(glIsTexture(id));
        // Unbound so that the names really go.
        for (unsigned unit : {bindings::skyIrradianceUnit, bindings::skySpecularUnit, bindings::skyBrdfLutUnit})
            glBindTextureUnit(unit, 0);
    }
    for (GLuint id : ids)
        EXPECT_FALSE(glIsTexture(id)) << id;
}

// The town builds the sky's light when the first file is opened into it, not before (its own
// models have no use for it), and only once.
TEST_F(SkyLightingBuild, TheTownLightsOpenedModelsWithItsSkyFromTheFirstOne)
{
    Town town;
    town.skybox = std::make_unique<Skybox>();
    cubes.push_back(makeSkyCube({255, 51, 51, 51, 51, 51}));
    town.skybox->cubemapTexture = cubes.back();
    ASSERT_EQ(town.skyLighting, nullptr);
    testing::internal::CaptureStderr();
    town.addOpenedObject(std::make_unique<AddedModel>(), "first", "first.obj", glm::vec3(0.0f), glm::vec3(0.0f),
        glm::vec3(1.0f));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(town.skyLighting, nullptr);
    const GLuint specular = town.skyLighting->specularTexture();
    glActiveTexture(GL_TEXTURE0 + bindings::skySpecularUnit);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(static_cast<GLuint>(bound), specular);
    // Lit by this sky: brighter toward its white face.
    SkyLightProbe probe;
    EXPECT_GT(probe.diffuse(glm::vec3(1, 0, 0)).r, 5.0f * probe.diffuse(glm::vec3(-1, 0, 0)).r);

    town.addOpenedObject(std::make_unique<AddedModel>(), "second", "second.obj", glm::vec3(1.0f), glm::vec3(0.0f),
        glm::vec3(1.0f));
    EXPECT_EQ(town.skyLighting->specularTexture(), specular);
}

// The town's own sky: every result finite, the light from above brighter than from below, and
// the light from above bluish, as the generated sky is.
TEST_F(SkyLightingBuild, TheTownsSkyGivesFiniteLightBrighterFromAbove)
{
    Skybox sky;
    testing::internal::CaptureStdout();
    sky.setup("assets/textures/sky/");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    cubes.push_back(sky.cubemapTexture);
    testing::internal::CaptureStderr();
    const SkyLighting lighting(sky.cubemapTexture);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    SkyLightProbe probe;
    const glm::vec3 up = probe.diffuse(glm::vec3(0, 1, 0));
    const glm::vec3 down = probe.diffuse(glm::vec3(0, -1, 0));
    const glm::vec3 side = probe.diffuse(glm::vec3(1, 0, 0));
    const auto luminance = [](const glm::vec3& c) { return glm::dot(c, glm::vec3(0.2126f, 0.7152f, 0.0722f)); };
    for (const glm::vec3& c : {up, down, side})
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(std::isfinite(c[i]) && c[i] > 0.0f && c[i] < 1.0f) << c[i];
    EXPECT_GT(luminance(up), 1.5f * luminance(down));
    EXPECT_GT(up.b, 1.5f * up.r);
    float previousRatio = 1e9f;
    for (int level = 0; level < SkyLighting::specularLevels; ++level) {
        const std::vector<float> texels
            = cubeLevel(lighting.specularTexture(), level, SkyLighting::specularSize >> level);
        EXPECT_TRUE(std::all_of(texels.begin(), texels.end(), [](float v) { return std::isfinite(v); }));
        const auto [low, high] = std::minmax_element(texels.begin(), texels.end());
        ASSERT_GT(*low, 0.0f) << "level " << level;
        EXPECT_LE(*high, 1.001f) << "level " << level;
        EXPECT_LT(*high / *low, previousRatio) << "level " << level;
        previousRatio = *high / *low;
    }
    glDeleteVertexArrays(1, &sky.vao);
    glDeleteBuffers(1, &sky.vbo);
}

} // namespace
