#include "gpu/ImageDecoding.h"

#include "gpu/TextureFixtures.h"
#include "support/TempDir.h"

#include <stb_image.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct SizeCase {
    const char* name;
    int width;
    int height;
    bool decoded;
};

class ImageSizeLimit : public ::testing::TestWithParam<SizeCase> {};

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

} // namespace
