/*
 * Checks the lookup that turns a pixel's first channel into a float from 0 to 1, on small arrays
 * in memory and without the GL fixture. The free function pixelValueAt takes the image explicitly,
 * while Texture::pixelValue is tried on an object that has loaded nothing.
 */
#include "gpu/PixelValue.h"
#include "gpu/Texture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 3 x 2 image of 3 channels: red bytes 0, 51, 102 / 153, 204, 255, other channels 7 and 9.
const std::vector<unsigned char> image = {
    0, 7, 9, 51, 7, 9, 102, 7, 9, //
    153, 7, 9, 204, 7, 9, 255, 7, 9, //
};

struct PixelCase {
    const char* name;
    int x;
    int y;
    float expected;
};

class PixelValueTable : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PixelValueTable, ReadsTheFirstChannelOrZeroOutside)
{
    const PixelCase& c = GetParam();
    EXPECT_FLOAT_EQ(pixelValueAt(image.data(), 3, 2, 3, c.x, c.y), c.expected);
}

// The pixel at (0, 1) starts at byte 9, which holds 153, and 153 / 255 is 0.6. The position (3, 0)
// would come to the same byte without a bounds check on x, so its expected 0 catches a read that
// runs into the next row.
INSTANTIATE_TEST_SUITE_P(Pixels, PixelValueTable,
    ::testing::Values(PixelCase {"FirstPixel", 0, 0, 0.0f}, PixelCase {"SecondColumn", 1, 0, 0.2f},
        PixelCase {"SecondRow", 0, 1, 0.6f}, PixelCase {"LastPixel", 2, 1, 1.0f},
        PixelCase {"LeftOfImage", -1, 0, 0.0f}, PixelCase {"AboveImage", 0, -1, 0.0f},
        PixelCase {"RightOfImage", 3, 0, 0.0f}, PixelCase {"BelowImage", 0, 2, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PixelValue, WithoutPixelsEveryReadIsZero)
{
    EXPECT_EQ(pixelValueAt(nullptr, 3, 2, 3, 1, 1), 0.0f);
    const Texture empty;
    EXPECT_EQ(empty.pixelValue(0, 0), 0.0f);
}

// With one channel the stride is a single byte: (1, 1) in a 2-wide image is byte 3, which is 40.
TEST(PixelValue, OneChannelPixelsAreRead)
{
    const unsigned char grey[] = {10, 20, 30, 40};
    EXPECT_FLOAT_EQ(pixelValueAt(grey, 2, 2, 1, 1, 1), 40.0f / 255.0f);
}

TEST(PixelValue, ANewTextureHoldsNoImageAndNoRole)
{
    const Texture texture;
    EXPECT_EQ(texture.data, nullptr);
    EXPECT_TRUE(texture.type.empty());
}

} // namespace
