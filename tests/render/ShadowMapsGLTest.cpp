/*
 * Tests the depth textures and framebuffers that ShadowMaps sets up, against a real GL context.
 * One ShadowMaps object is created and initialised before the first test and shared by the whole
 * suite. Three tests look at plain values and GL state: a fresh object, the directional map, and
 * the cube map. The last one fills both maps with known depths and reads them back through a
 * compute shader. Tests that bind something must leave the context neutral, which TearDown() also
 * enforces for the framebuffer and the two texture units.
 */
#include "render/ShadowMaps.h"

#include "support/GLTestEnvironment.h"

#include <GL/glew.h>

#include <string>

namespace {

// One pair of shadow maps for the whole program: the directional map alone takes 64 MB.
class ShadowMapsState : public gltest::GLTest {
protected:
    // Runs once before the suite's first test. A GL context must already be current here, because
    // init() creates textures and framebuffers.
    static void SetUpTestSuite()
    {
        maps = new ShadowMaps;
        maps->init();
    }
    // The GL names are members of *maps, so they have to be deleted before the object itself.
    static void TearDownTestSuite()
    {
        glDeleteFramebuffers(1, &maps->depthMapFBO);
        glDeleteFramebuffers(1, &maps->depthCubeMapFBO);
        glDeleteTextures(1, &maps->depthMap);
        glDeleteTextures(1, &maps->depthCubeMap);
        delete maps;
        maps = nullptr;
    }

    void TearDown() override
    {
        // Leave the shared context as other tests expect it.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Binding texture 0 to a unit clears all its targets, so this releases the 2D map on unit
        // 10 and the cube on unit 11 alike, even when an ASSERT ended the test early.
        glBindTextureUnit(10, 0);
        glBindTextureUnit(11, 0);
        gltest::GLTest::TearDown();
    }

    static GLint integer(GLenum name)
    {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }

    // The draw and read buffer are state of the bound framebuffer, so it is bound for the two
    // queries and the default one is put back afterwards. A depth-only framebuffer has no colour
    // attachment to draw to or read from.
    static void expectNoColourBuffers(GLuint framebuffer)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        EXPECT_EQ(integer(GL_DRAW_BUFFER), GL_NONE);
        EXPECT_EQ(integer(GL_READ_BUFFER), GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // The driver picks the depth precision, so a stored value comes back within a step of 24 bits.
    static constexpr float depthStep = 1e-6f;

    static ShadowMaps* maps;
};

ShadowMaps* ShadowMapsState::maps = nullptr;

// Uses its own object without calling init(), since the shared one already holds GL names. Zero is
// a name GL never hands out for a texture or a framebuffer object.
TEST_F(ShadowMapsState, ConstructionSetsSizesAndNoGLNamesYet)
{
    const ShadowMaps fresh;
    EXPECT_EQ(fresh.shadowWidth, 4096);
    EXPECT_EQ(fresh.shadowHeight, 4096);
    EXPECT_EQ(fresh.pointShadowSize, 1024);
    EXPECT_EQ(fresh.depthMapFBO, 0u);
    EXPECT_EQ(fresh.depthMap, 0u);
    EXPECT_EQ(fresh.depthCubeMapFBO, 0u);
    EXPECT_EQ(fresh.depthCubeMap, 0u);
}

TEST_F(ShadowMapsState, InitCreatesTheDirectionalDepthMap)
{
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
    // An ASSERT, because the queries below would only raise GL errors on a name that is not a
    // texture.
    ASSERT_TRUE(glIsTexture(maps->depthMap));
    GLint width = 0, height = 0, depthBits = 0;
    glGetTextureLevelParameteriv(maps->depthMap, 0, GL_TEXTURE_WIDTH, &width);
    glGetTextureLevelParameteriv(maps->depthMap, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTextureLevelParameteriv(maps->depthMap, 0, GL_TEXTURE_DEPTH_SIZE, &depthBits);
    EXPECT_EQ(width, 4096);
    EXPECT_EQ(height, 4096);
    EXPECT_GT(depthBits, 0);

    GLint target = 0;
    glGetTextureParameteriv(maps->depthMap, GL_TEXTURE_TARGET, &target);
    EXPECT_EQ(target, GL_TEXTURE_2D);
    // With the compare mode off, a plain sampler2D reads the stored depth instead of a comparison
    // result. Border clamping works together with the border colour checked below.
    const struct {
        GLenum name;
        GLint value;
    } parameters[] = {{GL_TEXTURE_MIN_FILTER, GL_NEAREST}, {GL_TEXTURE_MAG_FILTER, GL_NEAREST},
        {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER}, {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER},
        {GL_TEXTURE_COMPARE_MODE, GL_NONE}};
    for (const auto& p : parameters) {
        GLint value = 0;
        glGetTextureParameteriv(maps->depthMap, p.name, &value);
        EXPECT_EQ(value, p.value) << "parameter 0x" << std::hex << p.name;
    }
    // Starts at zero, so the expected 1.0 can only come from the query.
    GLfloat border[4] = {};
    glGetTextureParameterfv(maps->depthMap, GL_TEXTURE_BORDER_COLOR, border);
    for (float channel : border)
        EXPECT_EQ(channel, 1.0f);

    // The query returns the attached object's name as a signed integer, hence the cast before
    // comparing it with the texture name.
    GLint attached = 0;
    glGetNamedFramebufferAttachmentParameteriv(
        maps->depthMapFBO, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    EXPECT_EQ(static_cast<GLuint>(attached), maps->depthMap);
    EXPECT_EQ(glCheckNamedFramebufferStatus(maps->depthMapFBO, GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    expectNoColourBuffers(maps->depthMapFBO);
}

TEST_F(ShadowMapsState, InitCreatesTheLayeredDepthCubeMap)
{
    ASSERT_TRUE(glIsTexture(maps->depthCubeMap));
    GLint target = 0;
    glGetTextureParameteriv(maps->depthCubeMap, GL_TEXTURE_TARGET, &target);
    EXPECT_EQ(target, GL_TEXTURE_CUBE_MAP);
    // The face is chosen through the target argument, and this older query works on the bound
    // texture, so the cube has to be bound for the loop. The six face constants are consecutive,
    // which makes adding the index valid.
    glBindTexture(GL_TEXTURE_CUBE_MAP, maps->depthCubeMap);
    for (int face = 0; face < 6; ++face) {
        GLint width = 0, height = 0, format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_HEIGHT, &height);
        // Despite its name, format receives the number of depth bits.
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_DEPTH_SIZE, &format);
        EXPECT_EQ(width, 1024) << "face " << face;
        EXPECT_EQ(height, 1024) << "face " << face;
        EXPECT_GT(format, 0) << "face " << face;
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    const struct {
        GLenum name;
        GLint value;
    } parameters[] = {{GL_TEXTURE_MIN_FILTER, GL_NEAREST}, {GL_TEXTURE_MAG_FILTER, GL_NEAREST},
        {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}, {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE},
        {GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE}, {GL_TEXTURE_COMPARE_MODE, GL_NONE}};
    for (const auto& p : parameters) {
        GLint value = 0;
        glGetTextureParameteriv(maps->depthCubeMap, p.name, &value);
        EXPECT_EQ(value, p.value) << "parameter 0x" << std::hex << p.name;
    }

    // Layered means that the whole cube is attached and a geometry shader can pick the face;
    // attaching a single face would report GL_FALSE.
    GLint layered = GL_FALSE, attached = 0;
    glGetNamedFramebufferAttachmentParameteriv(
        maps->depthCubeMapFBO, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_LAYERED, &layered);
    glGetNamedFramebufferAttachmentParameteriv(
        maps->depthCubeMapFBO, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    EXPECT_EQ(layered, GL_TRUE);
    EXPECT_EQ(static_cast<GLuint>(attached), maps->depthCubeMap);
    expectNoColourBuffers(maps->depthCubeMapFBO);
    EXPECT_EQ(glCheckNamedFramebufferStatus(maps->depthCubeMapFBO, GL_FRAMEBUFFER),
        static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
}

// Reads both maps through a shader the way the lit pass does, outside and inside their range.
TEST_F(ShadowMapsState, DirectionalBorderReadsFarDepthAndTheCubeNeverLeavesItsFaces)
{
    // The #version line must come first, so the raw string opens right on it. Bindings 10, 11 and
    // 0 must match the binding calls below. The first two lookups fall left of and above the
    // directional map, the third hits its centre, the fourth lies near a corner of the +x face,
    // and the fifth hits the middle of the -y face.
    const char* source = R"(#version 450 core
layout(local_size_x = 1) in;
layout(binding = 10) uniform sampler2D shadowMap;
layout(binding = 11) uniform samplerCube pointShadowMap;
layout(std430, binding = 0) buffer Result { float values[]; };
void main()
{
    values[0] = texture(shadowMap, vec2(-0.5, 0.5)).r;
    values[1] = texture(shadowMap, vec2(0.5, 1.7)).r;
    values[2] = texture(shadowMap, vec2(0.5, 0.5)).r;
    values[3] = texture(pointShadowMap, vec3(1.0, 0.999, -0.999)).r;
    values[4] = texture(pointShadowMap, vec3(0.0, -1.0, 0.0)).r;
})";
    const GLuint shader = glCreateShader(GL_COMPUTE_SHADER);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    const GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    // A shader that failed to compile also fails the link, so this one check covers both steps.
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_EQ(linked, GL_TRUE);

    // The two depths differ from each other and from the border's 1.0, so a lookup in the wrong
    // map or outside it shows up. Clearing level 0 of the cube fills all six faces. The shared
    // maps keep these depths afterwards, which is harmless because the other tests never read
    // texels.
    const float quarter = 0.25f;
    const float threeQuarters = 0.75f;
    glClearTexImage(maps->depthMap, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &quarter);
    glClearTexImage(maps->depthCubeMap, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &threeQuarters);
    glBindTextureUnit(10, maps->depthMap);
    glBindTextureUnit(11, maps->depthCubeMap);

    GLuint buffer = 0;
    glCreateBuffers(1, &buffer);
    // No depth can be -1, so a slot the shader did not write fails its check.
    const float initial[5] = {-1, -1, -1, -1, -1};
    glNamedBufferData(buffer, sizeof initial, initial, GL_DYNAMIC_READ);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffer);
    glUseProgram(program);
    glDispatchCompute(1, 1, 1);
    // Shader writes to a storage buffer are not visible to a buffer read until this barrier has
    // been issued.
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    float result[5] = {};
    glGetNamedBufferSubData(buffer, 0, sizeof result, result);
    EXPECT_EQ(result[0], 1.0f);
    EXPECT_EQ(result[1], 1.0f);
    // A quarter of the largest 24-bit value is 4194303.75, so the stored depth may be rounded and
    // needs a tolerance. The border's 1.0 is compared exactly.
    EXPECT_NEAR(result[2], 0.25f, depthStep);
    EXPECT_NEAR(result[3], 0.75f, depthStep);
    EXPECT_NEAR(result[4], 0.75f, depthStep);

    // A program in use is only flagged for deletion, so it is released first. The texture units
    // are left to TearDown().
    glUseProgram(0);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, 0);
    glDeleteBuffers(1, &buffer);
    glDeleteProgram(program);
    glDeleteShader(shader);
}

} // namespace
