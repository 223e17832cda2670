/*
 * Checks which image files the decoding code turns away, which it repairs and what reason it
 * gives. Whole files are written into a fresh TempDir and go through decodeImageFile or
 * readTextureSource, while the steps that work on bytes in memory are also called directly on
 * hand-built buffers. Tables of cases supply the inputs with their expected outcome, so a new case
 * is usually one more row. Pixels that come back are owned by the test and released with
 * stbi_image_free.
 */
#include "gpu/ImageDecoding.h"
#include "gpu/PngDataChunks.h"
#include "gpu/PnmHeaderCheck.h"
#include "gpu/TextureSource.h"

#include "common/InputFileKinds.h"
#include "gpu/TextureFixtures.h"
#include "support/TempDir.h"

#include <stb_image.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SizeCase {
    const char* name;
    int width;
    int height;
    bool decoded;
};

class ImageSizeLimit : public ::testing::TestWithParam<SizeCase> {};

// The last argument of decodeImageFile, 8 here, bounds each side and not the area: 8 x 8 decodes,
// while 9 x 2 is refused although it has only 18 pixels against 64.
TEST_P(ImageSizeLimit, RefusesImagesBeyondTheLargestTextureFromTheirHeader)
{
    const SizeCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("image.png");
    ASSERT_TRUE(fixtures::writePng(path, c.width, c.height, 2, fixtures::patternPixels(c.width, c.height, 2)));
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = decodeImageFile(path, &width, &height, &channels, 0, 8);
    EXPECT_EQ(pixels != nullptr, c.decoded);
    if (pixels != nullptr) {
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(channels, 2);
        stbi_image_free(pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ImageSizeLimit,
    ::testing::Values(SizeCase {"AtTheLimit", 8, 8, true}, SizeCase {"TooWide", 9, 2, false},
        SizeCase {"TooTall", 2, 9, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Offset of the first chunk of the given type in a well-formed PNG.
std::size_t chunkOffset(const std::vector<unsigned char>& png, const std::string& type)
{
    // The first chunk follows the 8-byte PNG signature.
    std::size_t at = 8;
    // A chunk takes at least 12 bytes: 4 of length, 4 of type and 4 of checksum. The bound also
    // keeps the eight bytes read below inside the vector.
    while (at + 12 <= png.size()) {
        // The length is big-endian, so bytes 0, 0, 0x10, 0 give 4096. Widening to size_t before
        // the shift keeps a high first byte out of the sign bit of an int.
        const std::size_t length = (std::size_t {png[at]} << 24) | (std::size_t {png[at + 1]} << 16) |
            (std::size_t {png[at + 2]} << 8) | png[at + 3];
        if (std::string(png.begin() + at + 4, png.begin() + at + 8) == type)
            return at;
        at += 12 + length;
    }
    // The file size stands for "not found", since no chunk can start there.
    return png.size();
}

// Length 0, the type and the checksum: a complete chunk of 12 bytes that carries no data.
const std::vector<unsigned char> emptyDataChunk = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};

TEST(EmptyPngDataChunks, AreDroppedSoTheImageDecodesAsWithoutThem)
{
    // The decoder copied zero bytes into a null buffer when such a chunk came first.
    TempDir dir;
    const std::string plainPath = dir.file("plain.png");
    ASSERT_TRUE(fixtures::writePng(plainPath, 5, 3, 3, fixtures::patternPixels(5, 3, 3)));
    const std::string plainFile = readWholeFile(plainPath);
    const std::vector<unsigned char> plain(plainFile.begin(), plainFile.end());
    std::vector<unsigned char> padded = plain;
    const std::size_t firstData = chunkOffset(plain, "IDAT");
    ASSERT_LT(firstData, plain.size());
    // Inserted before the first real data chunk, so the decoder would meet the empty one first.
    padded.insert(padded.begin() + firstData, emptyDataChunk.begin(), emptyDataChunk.end());
    // Searched in padded and not in plain, because the insertion above moved the end chunk by 12
    // bytes.
    const std::size_t end = chunkOffset(padded, "IEND");
    padded.insert(padded.begin() + end, emptyDataChunk.begin(), emptyDataChunk.end());

    const std::string paddedPath = dir.write("padded.png", std::string(padded.begin(), padded.end()));
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = decodeImageFile(paddedPath, &width, &height, &channels, 0, 64);
    ASSERT_NE(pixels, nullptr);
    // 5 x 3 pixels of 3 channels make 45 bytes, which must match the pattern the plain file was
    // written from.
    EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + 5 * 3 * 3), fixtures::patternPixels(5, 3, 3));
    stbi_image_free(pixels);

    EXPECT_TRUE(dropEmptyPngDataChunks(padded));
    // Equality with the plain file shows that both inserted chunks went and that nothing else was
    // touched. A second pass then finds nothing to drop and returns false.
    EXPECT_EQ(padded, plain);
    EXPECT_FALSE(dropEmptyPngDataChunks(padded));
}

TEST(EmptyPngDataChunks, TheWalkStopsWhereTheDecoderWouldFail)
{
    // A chunk claiming more bytes than the file holds ends the walk: what follows is not a chunk.
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0x10, 0, 'I', 'D', 'A', 'T'};
    // The header above claims 0x1000, or 4096, bytes of data but only these 12 follow. They look
    // like an empty chunk yet lie inside the claimed data, so they must stay.
    png.insert(png.end(), emptyDataChunk.begin(), emptyDataChunk.end());
    const std::vector<unsigned char> before = png;
    EXPECT_FALSE(dropEmptyPngDataChunks(png));
    EXPECT_EQ(png, before);

    std::vector<unsigned char> notPng(emptyDataChunk.begin(), emptyDataChunk.end());
    // Eight zeros take the place of the signature. The empty chunk sits at offset 8, just where a
    // PNG would have it, so only the wrong signature can make the call return false.
    notPng.insert(notPng.begin(), 8, 0);
    EXPECT_FALSE(dropEmptyPngDataChunks(notPng));
}

} // namespace

namespace {

// fits is the answer expected from the number check and from prepareImageBytes alike. It is also
// true for bytes the check does not apply to, such as P3 or a file that is no PNM at all.
struct PnmHeaderCase {
    const char* name;
    std::string bytes;
    bool fits;
};

class PnmHeaderNumbers : public ::testing::TestWithParam<PnmHeaderCase> {};

TEST_P(PnmHeaderNumbers, AreRefusedWhenTheyOverflowTheDecodersInt)
{
    const PnmHeaderCase& c = GetParam();
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
    EXPECT_EQ(pnmHeaderNumbersFit(bytes, c.bytes.size()), c.fits);
    std::vector<unsigned char> file(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(prepareImageBytes(file), c.fits);
}

// 2147483647 is the largest 32-bit int and 2147483648 the first value beyond it. The two comment
// cases differ in where the long number stands: inside the comment it is skipped, on the line
// after it counts as the maximum value and overflows.
INSTANTIATE_TEST_SUITE_P(Headers, PnmHeaderNumbers,
    ::testing::Values(PnmHeaderCase {"SmallPgm", "P5 2 1 255\n\x01\x02", true},
        PnmHeaderCase {"LargestIntWidth", "P6 2147483647 1 255\n", true},
        PnmHeaderCase {"WidthOneBeyondInt", "P6 2147483648 1 255\n", false},
        PnmHeaderCase {"HeightOverflow", "P5 4 99999999999 255\n", false},
        PnmHeaderCase {"MaxValueOverflowAfterComment", "P5 4 4 # a comment 99999999999\n 99999999999\n", false},
        PnmHeaderCase {"DigitsInCommentIgnored", "P5 # 99999999999999\n4 4 255\n", true},
        PnmHeaderCase {"AsciiPpmNotRead", "P3 99999999999 1 255\n", true},
        PnmHeaderCase {"NotPnm", "PNG 99999999999", true},
        PnmHeaderCase {"SixtyDigitsRightAfterTheMagic", "P6" + std::string(60, '6') + "\x89\x42", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A texture file of every kind a reader must not wait on or swallow is refused at its open, with
// the reason; the kernel file that claims to be empty reads as empty and fails to decode.
class ImageFileKinds : public ::testing::TestWithParam<InputFileKindCase> {};

TEST_P(ImageFileKinds, AreRefusedBeforeDecoding)
{
    TempDir dir;
    const std::string path = dir.file("texture.png");
    // Puts a file of this kind at the path and returns the reason the reader is expected to give
    // for refusing it.
    const std::string reason = makeInputFileOfKind(GetParam().kind, path, maxTextureFileBytes);
    int width = 0, height = 0, channels = 0;
    std::string failure;
    EXPECT_EQ(decodeImageFile(path, &width, &height, &channels, 0, 64, &failure), nullptr);
    // The growing file gets past the open, so decoding still yields null but no reason is filled
    // in.
    EXPECT_EQ(failure, GetParam().kind == InputFileKind::GrowsWhileRead ? "" : reason);

    // DDS files by their own reader, the same way.
    const std::string ddsPath = dir.file("texture.dds");
    const std::string ddsReason = makeInputFileOfKind(GetParam().kind, ddsPath, maxTextureFileBytes);
    const TextureSource dds = readTextureSource(ddsPath, 64);
    if (GetParam().kind == InputFileKind::GrowsWhileRead) {
        // Read as empty, the file opens but has too few bytes for a DDS header, which is a
        // different result from a refused open.
        EXPECT_EQ(dds.kind, TextureSource::Kind::DdsHeaderTooShort);
    } else {
        EXPECT_EQ(dds.kind, TextureSource::Kind::DdsOpenFailed);
        EXPECT_EQ(dds.readFailure, ddsReason);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImageFileKinds, ::testing::ValuesIn(inputFileKindCases), inputFileKindName);

} // namespace
