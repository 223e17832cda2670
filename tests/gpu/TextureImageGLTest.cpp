/*
 * Images are written to a temporary directory, loaded through Texture with stdout captured, and
 * then checked in three places: the printed line, the fields kept in the object, and the GL's own
 * state. The GL queries address whatever is bound to GL_TEXTURE_2D on the active unit, so they
 * rely on load leaving its texture bound on unit 0, on failure as well as on success. Two
 * parameter tables cover channel layouts and the choice of reader by extension; single tests cover
 * JPEG, refused files, binding and pixel reads.
 */
#include "gpu/Texture.h"

#include "gpu/TextureFixtures.h"
#include "gpu/TextureGLHelpers.h"
#include "support/GLTestEnvironment.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using gltest::GLTest;

// Reads the four sources in the order red, green, blue, alpha from the currently bound texture, so
// a texture must be loaded or bound first.
std::array<GLint, 4> swizzle()
{
    std::array<GLint, 4> value {};
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, value.data());
    return value;
}

// The longer side decides the chain's length, since the shorter one stays at 1 once it gets there.
// For 5 x 3 the longer side goes 5, 2, 1, which gives level 2; for 512 x 256 the result is 9.
int lastLevelOf(int width, int height)
{
    int level = 0;
    while ((std::max(width, height) >> level) > 1)
        ++level;
    return level;
}

struct ImageCase {
    const char* name;
    int channels;
    int width; // 5 x 3 bytes is not a multiple of 4: the rows are not 4-byte aligned
    int height;
    // Serves twice: as the internal format the GL must report and as the format for reading the
    // pixels back, so it has to be valid for both.
    GLenum format;
    std::array<GLint, 4> swizzle;
};

// WithParamInterface rather than TestWithParam, because GLTest already brings in testing::Test and
// a second copy of that base would make the fixture ambiguous.
class ImageTable : public GLTest, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(ImageTable, UploadsTheDecodedPixelsRowForRow)
{
    const ImageCase& c = GetParam();
    TempDir dir;
    const std::vector<unsigned char> pixels = fixtures::patternPixels(c.width, c.height, c.channels);
    const std::string path = dir.file("image.png");
    ASSERT_TRUE(fixtures::writePng(path, c.width, c.height, c.channels, pixels));

    Texture texture;
    // The printed size is height first: the 512 x 256 case must print "256x512".
    EXPECT_EQ(loadCapturing(texture, path),
        "Loaded texture from: " + path + " size: " + std::to_string(c.height) + "x" + std::to_string(c.width) + " with "
            + std::to_string(c.channels) + " channels\n");
    EXPECT_EQ(texture.width, c.width);
    EXPECT_EQ(texture.height, c.height);
    EXPECT_EQ(texture.channels, c.channels);
    ASSERT_NE(texture.data, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(texture.data, texture.data + pixels.size()), pixels) << "kept, first row first";

    EXPECT_EQ(static_cast<GLenum>(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT)), c.format);
    EXPECT_EQ(swizzle(), c.swizzle);
    // A level that was never defined reports width 0, so a positive width shows that level 1
    // exists.
    EXPECT_GT(levelParameter(1, GL_TEXTURE_WIDTH), 0) << "mipmaps generated";
    // Every level down to 1 x 1, and the level range left at the GL's default.
    EXPECT_EQ(levelParameter(lastLevelOf(c.width, c.height), GL_TEXTURE_WIDTH), 1);
    EXPECT_EQ(levelParameter(lastLevelOf(c.width, c.height), GL_TEXTURE_HEIGHT), 1);
    GLint maxLevel = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    EXPECT_EQ(maxLevel, 1000);

    // The texture's level 0 read back tightly packed equals the file's pixels.
    std::vector<unsigned char> readBack(pixels.size() + 16, 0xAB);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4) << "the unpack alignment is restored after the upload";
    // With the default pack alignment of 4, a row of 5 bytes would be padded to 8 on the way back
    // and the comparison would fail from the second row on. The setting belongs to the context, so
    // it goes back to 4 for whatever reads next.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, c.format, GL_UNSIGNED_BYTE, readBack.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    EXPECT_EQ(std::vector<unsigned char>(readBack.begin(), readBack.begin() + pixels.size()), pixels);
}

// The GL's initial swizzle, expected where the image already carries its own red, green and blue.
const std::array<GLint, 4> identity = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};

// Grey images live in red alone, so the swizzle repeats red into green and blue; alpha is the
// constant one, or the green channel when the file has a second channel. The 5 x 3 cases have rows
// of 5, 10 and 15 bytes, which a 4-byte unpack alignment would misread. The wide case has unequal
// sides, so a swapped width and height cannot pass.
INSTANTIATE_TEST_SUITE_P(Channels, ImageTable,
    ::testing::Values(ImageCase {"OneChannelGrey", 1, 4, 4, GL_RED, {GL_RED, GL_RED, GL_RED, GL_ONE}},
        ImageCase {"TwoChannelGreyAlpha", 2, 4, 4, GL_RG, {GL_RED, GL_RED, GL_RED, GL_GREEN}},
        ImageCase {"ThreeChannel", 3, 4, 4, GL_RGB, identity}, ImageCase {"FourChannel", 4, 4, 4, GL_RGBA, identity},
        ImageCase {"OneChannelOddRows", 1, 5, 3, GL_RED, {GL_RED, GL_RED, GL_RED, GL_ONE}},
        ImageCase {"TwoChannelOddRows", 2, 5, 3, GL_RG, {GL_RED, GL_RED, GL_RED, GL_GREEN}},
        ImageCase {"ThreeChannelOddRows", 3, 5, 3, GL_RGB, identity},
        ImageCase {"WideImageHeightFirstInTheLine", 1, 512, 256, GL_RED, {GL_RED, GL_RED, GL_RED, GL_ONE}}),
    [](const auto& info) { return std::string(info.param.name); });

// JPEG is lossy, so the decoded bytes are not compared with the pattern; the channel count and the
// format are what is checked.
TEST_F(GLTest, AJpegUploadsAsRgb)
{
    TempDir dir;
    const std::string path = dir.file("photo.jpg");
    ASSERT_TRUE(fixtures::writeJpg(path, 8, 8, 3, fixtures::patternPixels(8, 8, 3)));
    Texture texture;
    EXPECT_EQ(loadCapturing(texture, path), "Loaded texture from: " + path + " size: 8x8 with 3 channels\n");
    EXPECT_EQ(static_cast<GLenum>(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT)), static_cast<GLenum>(GL_RGB));
}

TEST_F(GLTest, AnImageWiderThanTheLargestTextureIsReportedWithoutAnUpload)
{
    // The GL would refuse the upload with an error; the loader refuses the file instead.
    GLint maxSize = 0;
    // The limit differs between drivers, so it is asked for at run time. One row of one channel
    // keeps the image at maxSize + 1 bytes.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    TempDir dir;
    const std::string path = dir.file("wide.png");
    ASSERT_TRUE(fixtures::writePng(path, maxSize + 1, 1, 1, fixtures::patternPixels(maxSize + 1, 1, 1)));
    Texture texture;
    EXPECT_EQ(loadCapturing(texture, path), "Failed to load texture: " + path + "\n");
    EXPECT_EQ(texture.data, nullptr);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 0);
}

// A failed load still has to leave a usable texture object: it has an id, is bound and has its
// sampling parameters, but holds no image.
TEST_F(GLTest, AMissingImageIsReportedAndLeavesAnEmptyTexture)
{
    TempDir dir;
    const std::string path = dir.file("absent.png");
    Texture texture;
    EXPECT_EQ(loadCapturing(texture, path), "Failed to load texture: " + path + "\n");
    EXPECT_NE(texture.id, 0u);
    EXPECT_EQ(texture.data, nullptr);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 0);
    GLint minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    // The GL starts a texture with GL_NEAREST_MIPMAP_LINEAR, so this value shows that the filter
    // was set although the file could not be read.
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
}

// Only a last extension of exactly ".dds" selects the DDS reader; the file holds a PNG, so
// the reader chosen shows in the first words printed.
struct ExtensionCase {
    const char* name;
    const char* relativePath;
    // Compared as a prefix, since the rest of the output holds a temporary path.
    const char* expectedStart;
};

class ExtensionTable : public GLTest, public ::testing::WithParamInterface<ExtensionCase> {};

TEST_P(ExtensionTable, ChoosesTheReaderByTheLastExtension)
{
    const ExtensionCase& c = GetParam();
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "a.b");
    const std::string path = dir.file(c.relativePath);
    // Large enough to pass for a DDS header in length.
    ASSERT_TRUE(fixtures::writePng(path, 32, 32, 3, fixtures::patternPixels(32, 32, 3)));
    // A file shorter than the 128-byte DDS header could be turned away for its length before its
    // signature is looked at, and the expected message would not appear.
    ASSERT_GT(std::filesystem::file_size(path), 128u);
    Texture texture;
    const std::string output = loadCapturing(texture, path);
    // Searching backwards from position 0 can match at the very start or nowhere, so this is a
    // starts-with test.
    EXPECT_EQ(output.rfind(c.expectedStart, 0), 0u) << output;
}

// The match is case-sensitive and covers the whole extension, so ".DDS" and ".ddsx" go to the
// ordinary image reader. In "a.b/texture" the last dot belongs to the directory, and the file name
// has no extension.
INSTANTIATE_TEST_SUITE_P(Paths, ExtensionTable,
    ::testing::Values(ExtensionCase {"LowerCaseDds", "texture.dds", "Invalid DDS file signature"},
        ExtensionCase {"UpperCaseDds", "texture.DDS", "Loaded texture from: "},
        ExtensionCase {"DdsBackup", "texture.dds.bak", "Loaded texture from: "},
        ExtensionCase {"DotOnlyInDirectory", "a.b/texture", "Loaded texture from: "},
        ExtensionCase {"DdsInsideName", "texture.ddsx", "Loaded texture from: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GLTest, BindPutsTheTextureOnTheGivenUnit)
{
    TempDir dir;
    const std::string path = dir.file("unit.png");
    ASSERT_TRUE(fixtures::writePng(path, 2, 2, 4, fixtures::patternPixels(2, 2, 4)));
    Texture texture;
    loadCapturing(texture, path);
    // Clears the binding load left on unit 0, so the id found below must come from bind.
    glBindTexture(GL_TEXTURE_2D, 0);
    texture.bind(5);
    GLint active = 0;
    GLint bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    // This query answers for the active unit, so it sees the texture only if bind leaves unit 5
    // active.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(active, GL_TEXTURE5);
    EXPECT_EQ(static_cast<GLuint>(bound), texture.id);
    // The active unit is context state; later queries expect unit 0.
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(GLTest, PixelValueReadsTheKeptImage)
{
    TempDir dir;
    const std::string path = dir.file("rgb.png");
    // 2 x 1 RGB: red 10 then red 250; only red counts.
    ASSERT_TRUE(fixtures::writePng(path, 2, 1, 3, {10, 200, 200, 250, 0, 0}));
    Texture texture;
    loadCapturing(texture, path);
    EXPECT_FLOAT_EQ(texture.pixelValue(0, 0), 10.0f / 255.0f);
    EXPECT_FLOAT_EQ(texture.pixelValue(1, 0), 250.0f / 255.0f);
    // Column 2 is the first one past a 2-pixel row and reads as exactly 0 rather than as the last
    // pixel.
    EXPECT_EQ(texture.pixelValue(2, 0), 0.0f);
}

} // namespace
