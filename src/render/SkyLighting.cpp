#include "render/SkyLighting.h"

#include "gpu/Bindings.h"
#include "gpu/ObjectLabel.h"
#include "gpu/Shader.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

OwnedTexture::~OwnedTexture()
{
    if (name != 0)
        glDeleteTextures(1, &name);
}

OwnedTexture::OwnedTexture(OwnedTexture&& other) noexcept
    : name(other.name)
{
    other.name = 0;
}

OwnedTexture& OwnedTexture::operator=(OwnedTexture&& other) noexcept
{
    if (this != &other) {
        if (name != 0)
            glDeleteTextures(1, &name);
        name = other.name;
        other.name = 0;
    }
    return *this;
}

namespace {

// The GL state the build changes, put back when it ends: the town's frames must not see it.
class KeptState {
public:
    KeptState()
    {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        for (std::size_t i = 0; i < switches.size(); ++i)
            enabled[i] = glIsEnabled(switches[i]);
        for (GLenum which : switches)
            glDisable(which);
        // Filtering across cube edges, for the build's own reads only.
        glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    }
    ~KeptState()
    {
        glDisable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
        for (std::size_t i = 0; i < switches.size(); ++i)
            if (enabled[i])
                glEnable(switches[i]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glUseProgram(static_cast<GLuint>(program));
        glBindVertexArray(static_cast<GLuint>(vertexArray));
    }
    KeptState(const KeptState&) = delete;
    KeptState& operator=(const KeptState&) = delete;

private:
    // GL_TEXTURE_CUBE_MAP_SEAMLESS is last: it is on during the build and put back after.
    static constexpr std::array<GLenum, 6> switches = {
        GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST, GL_FRAMEBUFFER_SRGB, GL_TEXTURE_CUBE_MAP_SEAMLESS};
    GLint drawFramebuffer = 0;
    GLint readFramebuffer = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    GLint program = 0;
    GLint vertexArray = 0;
    std::array<GLboolean, 6> enabled {};
};

int levelCount(int size) { return static_cast<int>(std::floor(std::log2(std::max(size, 1)))) + 1; }

GLuint makeCube(int size, int levels, GLenum format, const char* label)
{
    GLuint texture = 0;
    glCreateTextures(GL_TEXTURE_CUBE_MAP, 1, &texture);
    glTextureStorage2D(texture, levels, format, size, size);
    glTextureParameteri(texture, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTextureParameteri(texture, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        glTextureParameteri(texture, wrap, GL_CLAMP_TO_EDGE);
    labelObject(GL_TEXTURE, texture, label);
    return texture;
}

GLuint makeFlat(int width, int height, GLenum format, GLenum filter, const char* label)
{
    GLuint texture = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &texture);
    glTextureStorage2D(texture, 1, format, width, height);
    glTextureParameteri(texture, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
    glTextureParameteri(texture, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    glTextureParameteri(texture, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTextureParameteri(texture, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    labelObject(GL_TEXTURE, texture, label);
    return texture;
}

void buildFaceProgram(Shader& shader, const char* fragmentPath, bool layered)
{
    std::vector<ShaderStage> stages = {{GL_VERTEX_SHADER, "src/Shader/sky_face_vert.shader"},
        {GL_FRAGMENT_SHADER, fragmentPath}, {GL_FRAGMENT_SHADER, "src/Shader/sky_face_direction.shader"}};
    if (layered)
        stages.emplace_back(GL_GEOMETRY_SHADER, "src/Shader/sky_face_geom.shader");
    buildProgram(shader, stages);
}

// Shades every texel of the six faces of one level of the cube with the program in use.
void drawFaces(GLuint framebuffer, GLuint cube, int level, int size, Shader& shader)
{
    glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, cube, level);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size, size);
    shader.setFloat("size", static_cast<float>(size));
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

} // namespace

SkyLighting::SkyLighting(unsigned skyCubeTexture)
{
    const KeptState kept;
    // The units the results go on hold the build's sources meanwhile.
    const GLuint sourceUnit = bindings::skySpecularUnit;
    const GLuint radianceUnit = bindings::skyIrradianceUnit;

    GLint sourceSize = 0;
    // A sky that never loaded lights nothing: its black is what the build reads.
    if (skyCubeTexture != 0)
        glGetTextureLevelParameteriv(skyCubeTexture, 0, GL_TEXTURE_WIDTH, &sourceSize);
    // Half the sky's size or the specular cube's, whichever is smaller: each of the copy's
    // linear reads falls between four texels, and taps x taps of them cover a texel evenly.
    const int radianceSize = std::clamp(sourceSize / 2, 1, specularSize);
    const int taps = std::max(sourceSize / radianceSize / 2, 1);
    const int radianceLevels = levelCount(radianceSize);

    GLuint vertexArray = 0;
    glCreateVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    GLuint framebuffer = 0;
    glCreateFramebuffers(1, &framebuffer);
    // The sky is read through a sampler of its own, whatever filters the texture has.
    GLuint sourceSampler = 0;
    glCreateSamplers(1, &sourceSampler);
    glSamplerParameteri(sourceSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sourceSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        glSamplerParameteri(sourceSampler, wrap, GL_CLAMP_TO_EDGE);

    // The sky as linear radiance, with mips for the prefilter's and the coefficients' reads.
    // Each mip is drawn from the one above it by the same program (one read between four
    // texels): the driver's own mip generation costs far more on a software GL.
    const OwnedTexture radiance(makeCube(radianceSize, radianceLevels, GL_RGBA16F, "sky radiance"));
    {
        Shader copy;
        buildFaceProgram(copy, "src/Shader/sky_radiance_frag.shader", true);
        copy.use();
        copy.setInt("source", static_cast<int>(sourceUnit));
        copy.setInt("taps", taps);
        copy.setInt("decode", 1);
        glBindSampler(sourceUnit, sourceSampler);
        glBindTextureUnit(sourceUnit, skyCubeTexture);
        drawFaces(framebuffer, radiance.id(), 0, radianceSize, copy);
        copy.setInt("taps", 1);
        copy.setInt("decode", 0);
        glBindTextureUnit(sourceUnit, radiance.id());
        for (int level = 1; level < radianceLevels; ++level) {
            // Only the level above is read while this one is drawn.
            glTextureParameteri(radiance.id(), GL_TEXTURE_BASE_LEVEL, level - 1);
            glTextureParameteri(radiance.id(), GL_TEXTURE_MAX_LEVEL, level - 1);
            drawFaces(framebuffer, radiance.id(), level, std::max(radianceSize >> level, 1), copy);
        }
        glTextureParameteri(radiance.id(), GL_TEXTURE_BASE_LEVEL, 0);
        glTextureParameteri(radiance.id(), GL_TEXTURE_MAX_LEVEL, radianceLevels - 1);
        glBindSampler(sourceUnit, 0);
        glBindTextureUnit(sourceUnit, 0);
    }
    glBindTextureUnit(radianceUnit, radiance.id());

    // The coefficients from the level of at most 32 texels across.
    irradiance = OwnedTexture(makeFlat(irradianceCoefficients, 1, GL_RGBA32F, GL_NEAREST, "sky irradiance"));
    {
        Shader sum;
        buildProgram(sum, {{GL_COMPUTE_SHADER, "src/Shader/sky_irradiance_comp.shader"},
                              {GL_COMPUTE_SHADER, "src/Shader/sky_face_direction.shader"}});
        const int level = std::max(radianceLevels - 6, 0);
        sum.use();
        sum.setInt("radiance", static_cast<int>(radianceUnit));
        sum.setFloat("level", static_cast<float>(level));
        sum.setInt("size", std::max(radianceSize >> level, 1));
        sum.setInt("coefficients", 0);
        glBindImageTexture(0, irradiance.id(), 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA32F);
        glDispatchCompute(1, 1, 1);
        glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_TEXTURE_UPDATE_BARRIER_BIT);
        glBindImageTexture(0, 0, 0, GL_FALSE, 0, GL_READ_ONLY, GL_RGBA32F);
    }

    specular = OwnedTexture(makeCube(specularSize, specularLevels, GL_RGBA16F, "sky specular"));
    {
        Shader prefilter;
        buildFaceProgram(prefilter, "src/Shader/sky_prefilter_frag.shader", true);
        prefilter.use();
        prefilter.setInt("radiance", static_cast<int>(radianceUnit));
        prefilter.setFloat("radianceSize", static_cast<float>(radianceSize));
        glUniform1ui(prefilter.getUniformLocation("samples"), specularSamples);
        for (int level = 0; level < specularLevels; ++level) {
            prefilter.setFloat("roughness", static_cast<float>(level) / static_cast<float>(specularLevels - 1));
            drawFaces(framebuffer, specular.id(), level, std::max(specularSize >> level, 1), prefilter);
        }
    }

    brdfLut = OwnedTexture(makeFlat(brdfLutSize, brdfLutSize, GL_RG16F, GL_LINEAR, "sky split-sum table"));
    {
        Shader table;
        buildFaceProgram(table, "src/Shader/sky_brdf_lut_frag.shader", false);
        table.use();
        table.setFloat("size", static_cast<float>(brdfLutSize));
        glUniform1ui(table.getUniformLocation("samples"), brdfLutSamples);
        glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, brdfLut.id(), 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, brdfLutSize, brdfLutSize);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteSamplers(1, &sourceSampler);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    bind();
    // The work is done here, at start-up, not behind the first frame.
    glFinish();
}

void SkyLighting::bind() const
{
    glBindTextureUnit(bindings::skyIrradianceUnit, irradiance.id());
    glBindTextureUnit(bindings::skySpecularUnit, specular.id());
    glBindTextureUnit(bindings::skyBrdfLutUnit, brdfLut.id());
}
