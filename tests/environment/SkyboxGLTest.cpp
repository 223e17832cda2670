/*
 * Loads six PNG faces into a cube map on a live GL context and checks the texture, the vertex
 * layout and the draw. The fixture writes solid-coloured faces to its own directory; a test then
 * runs setup with standard output captured and reads the result back through GL queries. The
 * captured text is checked too, because a face that cannot be used is reported by one printed
 * line. The draw tests build the shader program first, then query the state and uniforms that are
 * left after the draw.
 */
#include "environment/Skybox.h"

#include "gpu/Shader.h"
#include "gpu/TextureFixtures.h"
#include "support/GLTestEnvironment.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using gltest::GLTest;

// The order is that of the GL face targets, +X, -X, +Y, -Y, +Z, -Z, so an index serves both as
// file name and as offset from GL_TEXTURE_CUBE_MAP_POSITIVE_X.
const char* faceNames[6] = {"right", "left", "top", "bottom", "front", "back"};

// Face i is a 4 x 4 image of colour (40 i, 255 - 40 i, 17 + i, 255).
std::array<unsigned char, 4> faceColour(int i)
{
    // At i = 5 the first two values are 200 and 55, so nothing leaves the byte range. Each face
    // has its own colour, which makes swapped faces show.
    return {static_cast<unsigned char>(40 * i), static_cast<unsigned char>(255 - 40 * i), static_cast<unsigned char>(17 + i),
        255};
}

// gtest allows one capture of standard output at a time, so this must not be called while another
// is open.
std::string setupCapturing(Skybox& sky, const std::string& directory)
{
    testing::internal::CaptureStdout();
    sky.setup(directory);
    return testing::internal::GetCapturedStdout();
}

// Leaves the cube map bound, which the parameter queries in UploadsTheFacesInTargetOrder rely on.
// A face without an image has width 0 and gives a texel of four zeros.
std::array<unsigned char, 4> faceTexel(GLuint cubemap, int face, GLint* width)
{
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubemap);
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_WIDTH, width);
    std::array<unsigned char, 4> texel {};
    if (*width > 0) {
        // Width squared is enough because the faces that load are square. RGBA rows are multiples
        // of 4 bytes, so the default pack alignment adds no padding.
        std::vector<unsigned char> pixels(static_cast<std::size_t>(*width) * *width * 4);
        glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        std::copy(pixels.begin(), pixels.begin() + 4, texel.begin());
    }
    return texel;
}

class SkyboxGLTest : public GLTest {
protected:
    // The default -1 matches no index, so all six faces are written. A failed ASSERT leaves only
    // this helper; the calling test carries on.
    void writeFaces(int skip = -1)
    {
        for (int i = 0; i < 6; ++i) {
            if (i == skip)
                continue;
            const auto colour = faceColour(i);
            ASSERT_TRUE(fixtures::writeSolidPng(dir.file(std::string(faceNames[i]) + ".png"), 4, 4, 4,
                {colour[0], colour[1], colour[2], colour[3]}));
        }
    }

    TempDir dir;
};

TEST_F(SkyboxGLTest, StartsEmpty)
{
    const Skybox sky;
    EXPECT_EQ(sky.vao, 0u);
    EXPECT_EQ(sky.vbo, 0u);
    EXPECT_EQ(sky.cubemapTexture, 0u);
}

TEST_F(SkyboxGLTest, UploadsTheFacesInTargetOrder)
{
    writeFaces();
    Skybox sky;
    EXPECT_EQ(setupCapturing(sky, dir.path().string()), "");
    ASSERT_NE(sky.cubemapTexture, 0u);
    for (int face = 0; face < 6; ++face) {
        GLint width = 0;
        EXPECT_EQ(faceTexel(sky.cubemapTexture, face, &width), faceColour(face)) << faceNames[face];
        EXPECT_EQ(width, 4);
    }
    GLint value = 0;
    const std::pair<GLenum, GLint> parameters[] = {{GL_TEXTURE_MIN_FILTER, GL_LINEAR}, {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
        {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}, {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}, {GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE}};
    for (const auto& [name, expected] : parameters) {
        glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, name, &value);
        EXPECT_EQ(value, expected) << std::hex << name;
    }
}

TEST_F(SkyboxGLTest, OneMissingFacePrintsOneLineAndTheOthersLoad)
{
    writeFaces(2); // no top.png
    Skybox sky;
    EXPECT_EQ(setupCapturing(sky, dir.path().string()),
        "Cubemap texture failed to load at path: " + dir.path().string() + "/top.png\n");
    for (int face = 0; face < 6; ++face) {
        // Starts at -1 so that a query that wrote nothing could not pass for the 0 expected of the
        // missing face.
        GLint width = -1;
        const auto texel = faceTexel(sky.cubemapTexture, face, &width);
        if (face == 2) {
            EXPECT_EQ(width, 0);
        } else {
            EXPECT_EQ(width, 4) << faceNames[face];
            EXPECT_EQ(texel, faceColour(face)) << faceNames[face];
        }
    }
}

TEST_F(SkyboxGLTest, AMissingDirectoryFailsAllSixFaces)
{
    Skybox sky;
    const std::string missing = dir.file("nowhere");
    std::string expected;
    for (const char* name : faceNames)
        expected += "Cubemap texture failed to load at path: " + missing + "/" + name + ".png\n";
    EXPECT_EQ(setupCapturing(sky, missing), expected);
}

struct ChannelCase {
    const char* name;
    int channels;
    // One pixel as stored in the file, with as many values as there are channels.
    std::vector<unsigned char> stored;
    std::array<unsigned char, 4> expected;
};

class FaceChannelTable : public SkyboxGLTest, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(FaceChannelTable, FacesWithFewerChannelsAreReadAsFour)
{
    const ChannelCase& c = GetParam();
    // All six faces are written and then front.png is replaced, so the other five stay good and no
    // line is printed.
    writeFaces();
    // An odd width: rows of 1, 2 or 3 bytes per pixel would not be 4-byte aligned.
    ASSERT_TRUE(fixtures::writeSolidPng(dir.file("front.png"), 5, 5, c.channels, c.stored));
    Skybox sky;
    EXPECT_EQ(setupCapturing(sky, dir.path().string()), "");
    GLint width = 0;
    // Face 4 is front.png.
    EXPECT_EQ(faceTexel(sky.cubemapTexture, 4, &width), c.expected);
    EXPECT_EQ(width, 5);
}

// Grey is copied to red, green and blue, and alpha is 255 unless the file stores one: {90, 30}
// becomes {90, 90, 90, 30}.
INSTANTIATE_TEST_SUITE_P(Channels, FaceChannelTable,
    ::testing::Values(ChannelCase {"Grey", 1, {90}, {90, 90, 90, 255}},
        ChannelCase {"GreyAlpha", 2, {90, 30}, {90, 90, 90, 30}}, ChannelCase {"Rgb", 3, {1, 2, 3}, {1, 2, 3, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkyboxGLTest, ANonSquareFaceIsRefusedWithALine)
{
    writeFaces();
    ASSERT_TRUE(fixtures::writeSolidPng(dir.file("left.png"), 4, 2, 3, {1, 2, 3}));
    Skybox sky;
    EXPECT_EQ(setupCapturing(sky, dir.path().string()),
        "Cubemap face is not square (4x2) at path: " + dir.path().string() + "/left.png\n");
    // Face 1 is left.png; width 0 shows that its 4 x 2 image was not uploaded.
    GLint width = -1;
    faceTexel(sky.cubemapTexture, 1, &width);
    EXPECT_EQ(width, 0);
}

TEST_F(SkyboxGLTest, TheCubeHas36PositionsOnAttributeZero)
{
    writeFaces();
    Skybox sky;
    setupCapturing(sky, dir.path().string());
    GLint value = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &value);
    EXPECT_EQ(value, 0) << "the vertex array is unbound after setup";
    // The attribute queries below read the bound vertex array, so it has to be bound again first.
    glBindVertexArray(sky.vao);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
    EXPECT_EQ(value, GL_TRUE);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_SIZE, &value);
    EXPECT_EQ(value, 3);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &value);
    // Three floats of 4 bytes, tightly packed; 36 such vertices make the 432 bytes checked below.
    EXPECT_EQ(value, 12);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &value);
    EXPECT_EQ(static_cast<GLuint>(value), sky.vbo);
    // The GL_ARRAY_BUFFER binding is not part of the vertex array, so the size query needs the
    // buffer bound by itself.
    glBindBuffer(GL_ARRAY_BUFFER, sky.vbo);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &value);
    EXPECT_EQ(value, 432);
    glBindVertexArray(0);
}

class DepthStateTable : public SkyboxGLTest, public ::testing::WithParamInterface<std::pair<GLenum, GLboolean>> {};

// The sky pass owns the depth state; the draw itself leaves whatever it was given.
TEST_P(DepthStateTable, TheDrawLeavesTheDepthStateAsItFoundIt)
{
    writeFaces();
    Shader shader;
    buildSkyboxProgram(shader);
    Skybox sky;
    setupCapturing(sky, dir.path().string());
    // Set after setup and straight before the draw, so that a change seen afterwards comes from
    // the draw.
    glDepthFunc(GetParam().first);
    glDepthMask(GetParam().second);
    sky.draw(shader, glm::mat4(1.0f), glm::mat4(1.0f));
    GLint func = 0;
    GLboolean mask = GL_FALSE;
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(static_cast<GLenum>(func), GetParam().first);
    EXPECT_EQ(mask, GetParam().second);
    GLint value = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &value);
    EXPECT_EQ(value, 0);
    glGetUniformiv(shader.id, glGetUniformLocation(shader.id, "skybox"), &value);
    EXPECT_EQ(value, 0);
}

// GL_LESS with writes on is GL's initial state. The other two rows differ from it, so a draw that
// put the defaults back would fail them.
INSTANTIATE_TEST_SUITE_P(Before, DepthStateTable,
    ::testing::Values(std::make_pair(GLenum(GL_GREATER), GLboolean(GL_FALSE)), std::make_pair(GLenum(GL_LESS), GLboolean(GL_TRUE)),
        std::make_pair(GLenum(GL_ALWAYS), GLboolean(GL_TRUE))));

TEST_F(SkyboxGLTest, TheViewIsSentWithoutItsTranslation)
{
    writeFaces();
    Shader shader;
    buildSkyboxProgram(shader);
    Skybox sky;
    setupCapturing(sky, dir.path().string());
    // glm indexes by column, then row: view[3] is the translation column and view[0][3] lies in
    // the bottom row. Both must be gone from the matrix sent, while the 0.25 in the rotation part
    // stays.
    glm::mat4 view(1.0f);
    view[0][1] = 0.25f;
    view[0][3] = 7.0f;
    view[3] = glm::vec4(5.0f, -6.0f, 7.0f, 2.0f);
    sky.draw(shader, view, glm::mat4(1.0f));
    glm::mat4 sent(0.0f);
    glGetUniformfv(shader.id, glGetUniformLocation(shader.id, "view"), &sent[0][0]);
    glm::mat4 expected(1.0f);
    expected[0][1] = 0.25f;
    EXPECT_EQ(sent, expected);
}

} // namespace
