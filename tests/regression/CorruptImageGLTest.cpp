// Image files found by fuzzing that once misled the decoder. Each must be refused cleanly (the
// failure line, no kept pixels) or decoded safely, with no out-of-bounds access on the way in the
// sanitizer build.
#include "gpu/Texture.h"
#include "support/GLTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CorruptImage {
    const char* name;
    const char* path;
};

class CorruptImageGLTest : public gltest::GLTest, public ::testing::WithParamInterface<CorruptImage> {};

TEST_P(CorruptImageGLTest, IsRefusedWithTheFailureLine)
{
    const CorruptImage& image = GetParam();
    Texture texture;
    ::testing::internal::CaptureStdout();
    texture.load(image.path);
    const std::string output = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(output, std::string("Failed to load texture: ") + image.path + "\n");
    EXPECT_EQ(texture.data, nullptr);
    EXPECT_NE(texture.id, 0u);
}

// JPEGs whose huffman table (DHT) declares more code lengths than the 256 that fit: the decoder
// wrote past its code-length table before rejecting the file. The second starts with an extra
// 0xFF fill byte before its start marker, which the decoder accepts.
INSTANTIATE_TEST_SUITE_P(FuzzFindings, CorruptImageGLTest,
    ::testing::Values(
        CorruptImage {"jpeg_huffman_table_overflow", "tests/regression/data/jpeg_huffman_table_overflow.jpg"},
        CorruptImage {"jpeg_huffman_table_overflow_after_fill",
            "tests/regression/data/jpeg_huffman_table_overflow_after_fill.jpg"},
        // A PNG whose first data chunk (IDAT) is empty and followed by bytes that are not a
        // chunk: the decoder copied into a null buffer on its way to refusing it.
        CorruptImage {"png_empty_first_data_chunk", "tests/regression/data/png_empty_first_data_chunk.png"},
        // A PGM header without digits for its width: the decoder returned a 0 x 4 "image".
        CorruptImage {"pgm_without_width", "tests/regression/data/pgm_without_width.pgm"},
        // A PPM header whose width runs to sixty digits: the decoder's int overflowed reading it.
        CorruptImage {"pnm_header_overflow", "tests/regression/data/pnm_header_overflow.pnm"}),
    [](const ::testing::TestParamInfo<CorruptImage>& info) { return std::string(info.param.name); });

// A progressive JPEG whose AC scan uses a huffman table that no table segment defines: the
// decoder read that table from uninitialised memory and indexed past its symbols. With the
// decoder's memory zero-filled every such code reads as end-of-block, so the file loads as a
// picture of flat 8 x 8 blocks.
using UndefinedHuffmanTableGLTest = gltest::GLTest;

TEST_F(UndefinedHuffmanTableGLTest, LoadsAsFlatBlocks)
{
    const std::string path = "tests/regression/data/jpeg_undefined_huffman_table.jpg";
    Texture texture;
    ::testing::internal::CaptureStdout();
    texture.load(path.c_str());
    const std::string output = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(output, "Loaded texture from: " + path + " size: 24x8 with 1 channels\n");
    ASSERT_NE(texture.data, nullptr);
    for (int y = 0; y < texture.height; ++y)
        for (int x = 0; x < texture.width; ++x)
            ASSERT_EQ(texture.data[y * texture.width + x], texture.data[(y / 8 * 8) * texture.width + x / 8 * 8])
                << "pixel " << x << ", " << y;
}

} // namespace
