/*
 * Writes DDS files, loads them through Texture and compares the printed lines, the texture's
 * fields and what GL stored. Accepted files must come back from GL byte for byte, level by level;
 * refused ones must print one line and leave a texture with an id but no image. The helpers query
 * the texture currently bound to GL_TEXTURE_2D, so these checks depend on the load leaving its
 * texture bound.
 */
#include "gpu/Texture.h"

#include "gpu/TextureFixtures.h"
#include "gpu/TextureGLHelpers.h"
#include "support/GLTestEnvironment.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gltest::GLTest;

// Starts from -1, so a query that writes nothing is not mistaken for a real value such as a
// maximum level of 0.
GLint textureParameter(GLenum name)
{
    GLint value = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// The declared count goes into the header and the uploaded count is what GL must hold; they differ
// when the chain ends early or the header says zero.
struct ChainCase {
    const char* name;
    const char* fourCC;
    GLenum format;
    unsigned blockSize;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t declared;
    int uploaded; // levels expected in the texture
    const char* line;
};

class DdsChainTable : public GLTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(DdsChainTable, UploadsTheStoredLevelsAsTheyAre)
{
    const ChainCase& c = GetParam();
    TempDir dir;
    std::string file = fixtures::ddsHeader(c.width, c.height, c.declared, c.fourCC);
    std::vector<std::string> levels;
    std::uint32_t w = c.width;
    std::uint32_t h = c.height;
    // Sizes halve with integer division and the loop runs for the uploaded levels only, so no
    // level with a zero side is written. For 5 x 3 at 16 bytes the single level has 2 x 1 blocks,
    // or 32 bytes.
    for (int i = 0; i < c.uploaded; ++i, w /= 2, h /= 2) {
        levels.push_back(fixtures::levelBytes(((w + 3) / 4) * ((h + 3) / 4) * c.blockSize, 13u * i + 1));
        file += levels.back();
    }
    Texture texture;
    const std::string output = loadCapturing(texture, dir.write("chain.dds", file));
    EXPECT_EQ(output, std::string(c.line) + "\n");
    EXPECT_EQ(texture.width, static_cast<int>(c.width));
    EXPECT_EQ(texture.height, static_cast<int>(c.height));
    // The stored blocks go to GL as they are, so no decoded pixels may remain on the texture.
    EXPECT_EQ(texture.data, nullptr);

    // The level and parameter queries below describe the bound texture, so this has to hold for
    // them to mean anything.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture.id);
    w = c.width;
    h = c.height;
    for (int i = 0; i < c.uploaded; ++i, w /= 2, h /= 2) {
        SCOPED_TRACE("level " + std::to_string(i));
        EXPECT_EQ(levelParameter(i, GL_TEXTURE_COMPRESSED), GL_TRUE);
        EXPECT_EQ(static_cast<GLenum>(levelParameter(i, GL_TEXTURE_INTERNAL_FORMAT)), c.format);
        EXPECT_EQ(levelParameter(i, GL_TEXTURE_WIDTH), static_cast<GLint>(w));
        EXPECT_EQ(levelParameter(i, GL_TEXTURE_HEIGHT), static_cast<GLint>(h));
        // Asserted before the read-back because GL writes as many bytes as it holds for the level,
        // and the buffer below has just the expected size.
        ASSERT_EQ(levelParameter(i, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), static_cast<GLint>(levels[i].size()));
        std::string stored(levels[i].size(), '\0');
        glGetCompressedTexImage(GL_TEXTURE_2D, i, stored.data());
        EXPECT_EQ(stored, levels[i]) << "the level must come back exactly as stored";
    }
    EXPECT_EQ(levelParameter(c.uploaded, GL_TEXTURE_WIDTH), 0) << "no level beyond the chain";
    // The chain ends where the upload ended, so the texture is complete.
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAX_LEVEL), c.uploaded - 1);
    // This filter samples between mip levels, so the texture counts as complete only if each level
    // up to the maximum is there.
    EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
}

// The printed count is the declared one with zero raised to one, not the number uploaded: the
// 256x64 file reports 9 mipmaps although 7 levels reach GL.
INSTANTIATE_TEST_SUITE_P(Chains, DdsChainTable,
    ::testing::Values(
        ChainCase {"Dxt1FullChain", "DXT1", 0x83F1, 8, 8, 8, 4, 4, "Loaded DDS texture 8x8 with 4 mipmaps"},
        ChainCase {"Dxt3OddSize", "DXT3", 0x83F2, 16, 5, 3, 1, 1, "Loaded DDS texture 5x3 with 1 mipmaps"},
        ChainCase {"Dxt5WideStopsAtZeroHeight", "DXT5", 0x83F3, 16, 256, 64, 9, 7, "Loaded DDS texture 256x64 with 9 mipmaps"},
        ChainCase {"CountZeroUploadsOne", "DXT1", 0x83F1, 8, 16, 16, 0, 1, "Loaded DDS texture 16x16 with 1 mipmaps"},
        ChainCase {"Dxt5OneByOne", "DXT5", 0x83F3, 16, 1, 1, 1, 1, "Loaded DDS texture 1x1 with 1 mipmaps"}),
    [](const auto& info) { return std::string(info.param.name); });

// Width and height are what the texture must report afterwards: 0 if the header could not be
// accepted at all, otherwise the file's own numbers even though nothing was uploaded.
struct RefusalCase {
    const char* name;
    std::string bytes;
    std::string line; // "@" stands for the path
    int width;
    int height;
};

// The temporary path is unknown when the table is built, so it is filled in here. Only the first
// "@" is replaced, and a line without one is returned unchanged.
std::string withPath(std::string line, const std::string& path)
{
    const std::size_t at = line.find('@');
    if (at != std::string::npos)
        line.replace(at, 1, path);
    return line;
}

class DdsRefusalTable : public GLTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DdsRefusalTable, PrintsOneLineAndLeavesAnEmptyTexture)
{
    const RefusalCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.write("refused.dds", c.bytes);
    Texture texture;
    // The whole output is compared, so a second message or a "Loaded" line after the refusal fails
    // too.
    EXPECT_EQ(loadCapturing(texture, path), withPath(c.line, path) + "\n");
    EXPECT_NE(texture.id, 0u);
    EXPECT_EQ(texture.width, c.width);
    EXPECT_EQ(texture.height, c.height);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 0) << "nothing uploaded";
    EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR) << "parameters are set anyway";
}

// Turns the fourth signature byte into X and keeps a valid 8 x 8 header with its full 32 bytes of
// data, so nothing but the signature can cause the refusal.
std::string badMagic()
{
    std::string bytes = fixtures::ddsHeader(8, 8, 1, "DXT1") + fixtures::levelBytes(32, 1);
    bytes[3] = 'X';
    return bytes;
}

// Each file has a single reason to be refused. LevelZeroCut holds 31 of the 32 bytes level 0
// needs, and the DXT2 and DX10 files carry the complete 2 x 1 blocks of 16 bytes. AbsurdSize uses
// sides that still fit a signed int, so they can be compared with the texture's fields.
INSTANTIATE_TEST_SUITE_P(Files, DdsRefusalTable,
    ::testing::Values(RefusalCase {"BadMagic", badMagic(), "Invalid DDS file signature", 0, 0},
        RefusalCase {"Uncompressed", fixtures::ddsHeader(8, 4, 1, "\0\0\0\0") + std::string(128, 'x'),
            "Unsupported DDS compression", 8, 4},
        RefusalCase {"Dxt2", fixtures::ddsHeader(8, 4, 1, "DXT2") + fixtures::levelBytes(32, 1), "Unsupported DDS format", 8, 4},
        RefusalCase {"Dx10", fixtures::ddsHeader(8, 4, 1, "DX10") + fixtures::levelBytes(32, 1), "Unsupported DDS format", 8, 4},
        RefusalCase {"ShortHeader", fixtures::ddsHeader(8, 8, 1, "DXT1").substr(0, 100), "DDS file too short for its header: @", 0, 0},
        RefusalCase {"EmptyFile", std::string(), "DDS file too short for its header: @", 0, 0},
        RefusalCase {"LevelZeroCut", fixtures::ddsHeader(8, 8, 1, "DXT1") + fixtures::levelBytes(31, 1),
            "DDS file shorter than its mip chain: @", 8, 8},
        RefusalCase {"ZeroWidth", fixtures::ddsHeader(0, 8, 1, "DXT1") + fixtures::levelBytes(32, 1),
            "Unsupported DDS size 0x8 in: @", 0, 8},
        RefusalCase {"AbsurdSize", fixtures::ddsHeader(0x7FFFFFFF, 0x40000000, 1, "DXT5") + fixtures::levelBytes(64, 1),
            "Unsupported DDS size 2147483647x1073741824 in: @", 0x7FFFFFFF, 0x40000000}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike a file that lacks level 0, a partly cut chain is kept. Levels 0 and 1 end at byte 40 and
// fit; level 2 would end at 48, past the 45 present. The warning comes first, the usual line
// follows with the declared count of 4, and the maximum level drops to 1 so the texture stays
// complete.
TEST_F(GLTest, ACutChainUploadsTheLevelsThatFitAndSaysSo)
{
    TempDir dir;
    // 8 x 8 DXT1 declaring 4 levels (32 + 8 + 8 + 8 bytes) but holding only 45.
    const std::string path = dir.write("cut.dds", fixtures::ddsHeader(8, 8, 4, "DXT1") + fixtures::levelBytes(45, 3));
    Texture texture;
    EXPECT_EQ(loadCapturing(texture, path),
        "DDS file shorter than its mip chain: " + path + "\nLoaded DDS texture 8x8 with 4 mipmaps\n");
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 8);
    EXPECT_EQ(levelParameter(1, GL_TEXTURE_WIDTH), 4);
    EXPECT_EQ(levelParameter(2, GL_TEXTURE_WIDTH), 0);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAX_LEVEL), 1);
}

// The GL texture name exists even when the file cannot be opened, so the object can still be bound
// afterwards.
TEST_F(GLTest, AMissingDdsFileIsReportedByPath)
{
    TempDir dir;
    const std::string path = dir.file("absent.dds");
    Texture texture;
    EXPECT_EQ(loadCapturing(texture, path), "Failed to open DDS file: " + path + "\n");
    EXPECT_NE(texture.id, 0u);
    EXPECT_EQ(texture.data, nullptr);
}

} // namespace
