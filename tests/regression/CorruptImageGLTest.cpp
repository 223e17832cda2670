// Image files found by fuzzing that once misled the decoder. Each must be refused cleanly: the
// failure line, no kept pixels, and (in the sanitizer build) no out-of-bounds access on the way.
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
            "tests/regression/data/jpeg_huffman_table_overflow_after_fill.jpg"}),
    [](const ::testing::TestParamInfo<CorruptImage>& info) { return std::string(info.param.name); });

} // namespace
