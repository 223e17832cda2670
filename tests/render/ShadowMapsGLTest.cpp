/*
 * Checks the sun's depth map and the lamp's depth cube on a live GL context: their sizes,
 * parameters and framebuffers after init, after a resize, and as a shader samples them. The tests
 * of a suite share one ShadowMaps through a static pointer, made before the suite's first test and
 * deleted after its last, so a test that changes its size or the context's bindings has to put
 * them back. The resizing suite inherits that set-up, gets a pair of its own and returns it to the
 * default sides after each case. Both tables of parameters are compared after init and again after
 * each resize, which holds the two paths to the same values.
 */
#include "render/ShadowMaps.h"

#include "render/ShadowMapFixtures.h"
#include "support/GLTestEnvironment.h"

#include <GL/glew.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// One texture parameter and the integer value expected of it. The border colour has four floats,
// so it does not fit here and is read apart.
struct Parameter {
    GLenum name;
    GLint value;
};

// The parameters init gives each map.
const Parameter sunParameters[] = {{GL_TEXTURE_MIN_FILTER, GL_NEAREST}, {GL_TEXTURE_MAG_FILTER, GL_NEAREST},
    {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER}, {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER}, {GL_TEXTURE_COMPARE_MODE, GL_NONE}};
// A direction into a cube lands on one of its faces, so there is no outside to give a border and
// the edges are clamped. The third axis, R, is checked for the cube alone.
const Parameter cubeParameters[] = {{GL_TEXTURE_MIN_FILTER, GL_NEAREST}, {GL_TEXTURE_MAG_FILTER, GL_NEAREST},
    {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}, {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}, {GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE},
    {GL_TEXTURE_COMPARE_MODE, GL_NONE}};

// The table is taken by reference to an array, so its length is deduced: five entries for the sun,
// six for the cube.
template <size_t count>
void expectParameters(GLuint texture, const Parameter (&parameters)[count], const std::string& what)
{
    for (const Parameter& p : parameters) {
        GLint value = 0;
        // Asks by texture name, so no unit's binding changes under the test that calls this.
        glGetTextureParameteriv(texture, p.name, &value);
        EXPECT_EQ(value, p.value) << what << ", parameter 0x" << std::hex << p.name;
    }
}

// One pair of shadow maps for the whole program: the directional map alone takes 64 MB.
class ShadowMapsState : public gltest::GLTest {
protected:
    // Runs once before the first test of a suite, and again for the suite derived from this
    // fixture, since that one inherits it.
    static void SetUpTestSuite()
    {
        maps = new ShadowMaps;
        maps->init();
    }
    static void TearDownTestSuite()
    {
        // The names are read from the object, so this comes before the delete. A texture attached
        // to a framebuffer that is not bound keeps its storage until the framebuffer goes, hence
        // the framebuffers first.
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
        // Binding 0 this way clears all targets of the unit at once, the 2D one and the cube's
        // alike.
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

    // The draw and read buffers belong to a framebuffer and the query answers for the bound one,
    // so it is bound first. Framebuffer 0 is bound on return, whatever was bound before.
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

TEST_F(ShadowMapsState, ConstructionSetsSizesAndNoGLNamesYet)
{
    // Never given to init, so its names stay 0 and there is nothing to delete at the end.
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
    expectParameters(maps->depthMap, sunParameters, "sun");
    GLfloat border[4] = {};
    glGetTextureParameterfv(maps->depthMap, GL_TEXTURE_BORDER_COLOR, border);
    // 1.0 is the far depth: a lookup beyond the map's edge finds nothing nearer to the sun.
    for (float channel : border)
        EXPECT_EQ(channel, 1.0f);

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
    // The size of a single face can be asked only through its face target, which reads the cube
    // bound to the active unit.
    glBindTexture(GL_TEXTURE_CUBE_MAP, maps->depthCubeMap);
    for (int face = 0; face < 6; ++face) {
        GLint width = 0, height = 0, format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_HEIGHT, &height);
        // Despite its name, format receives the number of depth bits of the face.
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_DEPTH_SIZE, &format);
        EXPECT_EQ(width, 1024) << "face " << face;
        EXPECT_EQ(height, 1024) << "face " << face;
        EXPECT_GT(format, 0) << "face " << face;
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    expectParameters(maps->depthCubeMap, cubeParameters, "cube");

    GLint layered = GL_FALSE, attached = 0;
    // Layered means that the whole cube is attached and a draw can choose the face for each
    // primitive. With a single face attached the answer would be GL_FALSE.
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

// --- resizing ---

struct SidesCase {
    // The sides, in texels, handed to resize for the sun's map and for a face of the cube.
    const char* name;
    int sun;
    int lamp;
};

class ResizedShadowMaps : public ShadowMapsState, public ::testing::WithParamInterface<SidesCase> {
protected:
    void TearDown() override
    {
        // The next case reads the same pair and expects the default sides, so they come back even
        // after a failed check.
        maps->resize(ShadowMaps::sunMapSize, ShadowMaps::lampFaceSize);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        // A name still 0, when the test stopped before making the object, is ignored by the
        // glDelete calls.
        glDeleteBuffers(1, &unpackBuffer);
        glDeleteTextures(1, &bystander2D);
        glDeleteTextures(1, &bystanderCube);
        ShadowMapsState::TearDown();
    }

    GLuint unpackBuffer = 0;
    GLuint bystander2D = 0;
    GLuint bystanderCube = 0;
};

// A map of another size is the same texture at that size with the parameters init gave it, still
// what its framebuffer draws into; one asked for at its own size keeps what it holds. The
// resize hands back the active unit's textures and an unpack buffer that was bound (which would
// otherwise be read as the images' data: too small, an error).
TEST_P(ResizedShadowMaps, AreTheSameTexturesAtTheNewSizesWithTheirParameters)
{
    const SidesCase& c = GetParam();
    const GLuint sunName = maps->depthMap;
    const GLuint cubeName = maps->depthCubeMap;
    const float kept = 0.25f;
    // 0.25 is neither the far depth nor 0, so a map that was cleared or specified again cannot
    // pass for one that was kept.
    glClearTexImage(maps->depthMap, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &kept);
    glClearTexImage(maps->depthCubeMap, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &kept);

    // Unit 3 is neither the default unit nor one of the maps' units, so a resize that leaves
    // another unit active shows.
    glActiveTexture(GL_TEXTURE3);
    glGenTextures(1, &bystander2D);
    glGenTextures(1, &bystanderCube);
    glBindTexture(GL_TEXTURE_2D, bystander2D);
    glBindTexture(GL_TEXTURE_CUBE_MAP, bystanderCube);
    glCreateBuffers(1, &unpackBuffer);
    // Even the smallest face here, 128 x 128, has 16384 texels, far more than 16 bytes can hold.
    glNamedBufferData(unpackBuffer, 16, nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, unpackBuffer);

    const bool sunChanges = c.sun != ShadowMaps::sunMapSize;
    const bool lampChanges = c.lamp != ShadowMaps::lampFaceSize;
    // The result tells whether either map was specified again: false for the default sides, true
    // as soon as one differs.
    EXPECT_EQ(maps->resize(c.sun, c.lamp), sunChanges || lampChanges);

    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE3);
    EXPECT_EQ(static_cast<GLuint>(integer(GL_TEXTURE_BINDING_2D)), bystander2D);
    EXPECT_EQ(static_cast<GLuint>(integer(GL_TEXTURE_BINDING_CUBE_MAP)), bystanderCube);
    EXPECT_EQ(static_cast<GLuint>(integer(GL_PIXEL_UNPACK_BUFFER_BINDING)), unpackBuffer);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glActiveTexture(GL_TEXTURE0);

    EXPECT_EQ(maps->depthMap, sunName);
    EXPECT_EQ(maps->depthCubeMap, cubeName);
    EXPECT_EQ(shadowfixtures::sideErrors(*maps, c.sun, c.lamp), "");
    expectParameters(maps->depthMap, sunParameters, "sun");
    expectParameters(maps->depthCubeMap, cubeParameters, "cube");
    GLfloat border[4] = {};
    glGetTextureParameterfv(maps->depthMap, GL_TEXTURE_BORDER_COLOR, border);
    for (float channel : border)
        EXPECT_EQ(channel, 1.0f);
    // Each framebuffer must still name its old texture and be complete with the image at its new
    // side.
    for (const auto& [framebuffer, texture] : {std::pair {maps->depthMapFBO, sunName}, {maps->depthCubeMapFBO, cubeName}}) {
        GLint attached = 0;
        glGetNamedFramebufferAttachmentParameteriv(
            framebuffer, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
        EXPECT_EQ(static_cast<GLuint>(attached), texture);
        EXPECT_EQ(glCheckNamedFramebufferStatus(framebuffer, GL_FRAMEBUFFER),
            static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    }
    // What was not re-specified still holds its depth.
    float depth = -1.0f;
    // The last writer of a kept map is the clear above, and a readback may not wait for that, as
    // in readMaps.
    glFinish();
    if (!sunChanges) {
        glGetTextureSubImage(maps->depthMap, 0, 7, 9, 0, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, sizeof depth, &depth);
        EXPECT_NEAR(depth, kept, depthStep) << "sun";
    }
    if (!lampChanges) {
        // For a cube the third offset is the face, so this reads texel (7, 9) of face 4, which is
        // +Z.
        glGetTextureSubImage(maps->depthCubeMap, 0, 7, 9, 4, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, sizeof depth, &depth);
        EXPECT_NEAR(depth, kept, depthStep) << "cube";
    }
}

// Defaults keeps both maps, the two middle cases keep one and change the other, and BothSmaller
// changes both, so each side of the checks on kept depth is reached.
INSTANTIATE_TEST_SUITE_P(Sides, ResizedShadowMaps,
    ::testing::Values(SidesCase {"Defaults", 4096, 1024}, SidesCase {"SmallestSun", 512, 1024},
        SidesCase {"SmallestCube", 4096, 128}, SidesCase {"BothSmaller", 2048, 256}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShadowMapSides, BeforeInitOnlyTheSizesChangeAndASideUnderOneIsOne)
{
    ShadowMaps maps;
    // There is no texture to specify yet, so the answer is false although the fields change. The
    // lamp's side of 0 is raised to 1.
    EXPECT_FALSE(maps.resize(512, 0));
    EXPECT_EQ(maps.shadowWidth, 512);
    EXPECT_EQ(maps.shadowHeight, 512);
    EXPECT_EQ(maps.pointShadowSize, 1);
    EXPECT_EQ(maps.depthMap, 0u);
}

// Reads both maps through a shader the way the lit pass does, outside and inside their range.
TEST_F(ShadowMapsState, DirectionalBorderReadsFarDepthAndTheCubeNeverLeavesItsFaces)
{
    // The first two lookups fall left of the sun's map and above it, the third in its middle. The
    // fourth points close to a corner of the cube's +X face, where filtering could reach past the
    // edge, and the fifth at the middle of -Y.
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
    GLint linked = 0;
    // A shader that did not compile cannot be linked, so this one status covers both steps.
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_EQ(linked, GL_TRUE);

    // The two maps get different depths, so reading the wrong unit shows in the results.
    const float quarter = 0.25f;
    const float threeQuarters = 0.75f;
    glClearTexImage(maps->depthMap, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &quarter);
    glClearTexImage(maps->depthCubeMap, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &threeQuarters);
    glBindTextureUnit(10, maps->depthMap);
    glBindTextureUnit(11, maps->depthCubeMap);

    GLuint buffer = 0;
    glCreateBuffers(1, &buffer);
    // No depth is negative, so a slot the shader did not write stands out.
    const float initial[5] = {-1, -1, -1, -1, -1};
    glNamedBufferData(buffer, sizeof initial, initial, GL_DYNAMIC_READ);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffer);
    glUseProgram(program);
    glDispatchCompute(1, 1, 1);
    // The bit names how the data is read next, here by glGetNamedBufferSubData, and not how the
    // shader wrote it.
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    float result[5] = {};
    glGetNamedBufferSubData(buffer, 0, sizeof result, result);
    EXPECT_EQ(result[0], 1.0f);
    EXPECT_EQ(result[1], 1.0f);
    // A fixed-point depth may not hold 0.25 exactly: with 24 bits, 0.25 x 16777215 is rounded to
    // 4194304, which reads back about 1.5e-8 too high. The border's 1.0 needs no such margin.
    EXPECT_NEAR(result[2], 0.25f, depthStep);
    EXPECT_NEAR(result[3], 0.75f, depthStep);
    EXPECT_NEAR(result[4], 0.75f, depthStep);

    // The fixture's own TearDown resets the framebuffer and units 10 and 11, so the program and
    // the storage binding are put back here.
    glUseProgram(0);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, 0);
    glDeleteBuffers(1, &buffer);
    glDeleteProgram(program);
    glDeleteShader(shader);
}

} // namespace
