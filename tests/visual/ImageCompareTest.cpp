/*
 * Pins the rules of the image comparison helpers on images and depth buffers small enough to count
 * by hand. The helpers turn pixels or depths into masks, and masks are then counted, combined or
 * measured against a region. Much of the checking is at the edges: values exactly at a limit,
 * sizes that do not match, rectangles reaching outside the image, empty input and NaN.
 */
#include "ImageCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

RgbImage filled(int width, int height, unsigned char r, unsigned char g, unsigned char b)
{
    RgbImage image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i)
        image.pixels.insert(image.pixels.end(), {r, g, b});
    return image;
}

// Pixels are stored row by row with 3 bytes each, so (2, 1) in an image 4 wide starts at byte 3 *
// (1 * 4 + 2) = 18. The position is not checked.
void setPixel(RgbImage& image, int x, int y, unsigned char r, unsigned char g, unsigned char b)
{
    unsigned char* p = image.pixels.data() + 3 * (y * image.width + x);
    p[0] = r;
    p[1] = g;
    p[2] = b;
}

// The limit itself is still allowed: with limit 8, a change of 8 does not count and a change of 9
// does. In the last case the channels differ by 4, 4 and 20; their average is below 16, but the 20
// decides.
struct ChangeCase {
    std::string name;
    unsigned char changed[3];
    int limit;
    bool counts;
};

class ChangedPixelsTable : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedPixelsTable, LargestChannelDifferenceAgainstTheLimit)
{
    const ChangeCase& c = GetParam();
    const RgbImage a = filled(4, 3, 100, 100, 100);
    RgbImage b = a;
    setPixel(b, 2, 1, c.changed[0], c.changed[1], c.changed[2]);
    const PixelMask mask = changedPixels(a, b, c.limit);
    ASSERT_EQ(mask.width, 4);
    ASSERT_EQ(mask.height, 3);
    EXPECT_EQ(mask.at(2, 1), c.counts);
    // The count also proves that the other 11 pixels, equal in both images, stay out of the mask.
    EXPECT_EQ(mask.count(), c.counts ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(ImageCompare, ChangedPixelsTable,
    ::testing::Values(ChangeCase {"identical", {100, 100, 100}, 0, false},
        ChangeCase {"one_step_at_limit_zero", {101, 100, 100}, 0, true},
        ChangeCase {"at_the_limit", {100, 108, 100}, 8, false},
        ChangeCase {"just_beyond_the_limit", {100, 100, 109}, 8, true},
        ChangeCase {"darker_counts_like_brighter", {100, 100, 91}, 8, true},
        ChangeCase {"largest_channel_decides", {104, 96, 120}, 16, true}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// Both images hold 6 equal pixels, and no channel can differ by more than 255, so only the
// mismatch in shape can fill the mask.
TEST(ImageCompare, ImagesOfDifferentSizesDifferEverywhere)
{
    const RgbImage a = filled(3, 2, 10, 10, 10);
    const RgbImage b = filled(2, 3, 10, 10, 10);
    const PixelMask mask = changedPixels(a, b, 255);
    EXPECT_EQ(mask.count(), 6);
    EXPECT_DOUBLE_EQ(mask.fraction(), 1.0);
    EXPECT_EQ(darkerPixels(a, b, 0.0).count(), 0) << "nothing can be said darker across sizes";
}

TEST(ImageCompare, LumaWeightsGreenMost)
{
    const unsigned char red[3] = {255, 0, 0};
    const unsigned char green[3] = {0, 255, 0};
    const unsigned char white[3] = {255, 255, 255};
    // The weights are 0.299, 0.587 and 0.114, so pure red gives 0.299 * 255 = 76.245. They add up
    // to 1, which keeps white at 255.
    EXPECT_NEAR(luma(red), 76.245, 1e-9);
    EXPECT_NEAR(luma(green), 149.685, 1e-9);
    EXPECT_NEAR(luma(white), 255.0, 1e-9);
}

TEST(ImageCompare, MeanLumaCountsOnlyThePartInsideTheImage)
{
    RgbImage image = filled(4, 4, 0, 0, 0);
    setPixel(image, 3, 3, 255, 255, 255);
    // The rectangle is cut to the 2 x 2 corner, where one pixel of four is white. With no pixels
    // left to average, as in the next two checks, the mean is 0.
    EXPECT_NEAR(meanLuma(image, {2, 2, 10, 10}), 255.0 / 4.0, 1e-9);
    EXPECT_DOUBLE_EQ(meanLuma(image, {10, 10, 2, 2}), 0.0);
    EXPECT_DOUBLE_EQ(meanLuma(RgbImage {}, {0, 0, 1, 1}), 0.0);
}

TEST(ImageCompare, DarkerPixelsNeedMoreThanTheDrop)
{
    const RgbImage lit = filled(3, 1, 200, 200, 200);
    RgbImage shaded = lit;
    setPixel(shaded, 0, 0, 150, 150, 150); // 50 darker
    setPixel(shaded, 1, 0, 190, 190, 190); // 10 darker
    setPixel(shaded, 2, 0, 250, 250, 250); // brighter
    // For greys the luma equals the channel value, so the drops are 50, 10 and -50, and only the
    // first exceeds 20.
    const PixelMask darker = darkerPixels(shaded, lit, 20.0);
    EXPECT_TRUE(darker.at(0, 0));
    EXPECT_FALSE(darker.at(1, 0));
    EXPECT_FALSE(darker.at(2, 0));
}

TEST(ImageCompare, PixelsNearAColour)
{
    RgbImage image = filled(2, 2, 25, 25, 25);
    setPixel(image, 1, 1, 25, 40, 25);
    const unsigned char background[3] = {26, 24, 25};
    // Three pixels differ from the background by at most 1 per channel. The fourth is 16 off in
    // green, which alone rules it out.
    const PixelMask near = pixelsNear(image, background, 2);
    EXPECT_EQ(near.count(), 3);
    EXPECT_FALSE(near.at(1, 1));
}

// Values are laid out row by row, so index 2 is (0, 1). A plain "difference > tolerance" test
// would be false for NaN and miss the last pixel.
TEST(ImageCompare, DepthChangesBeyondTheTolerance)
{
    const std::vector<float> before = {0.5f, 0.5f, 1.0f, 0.25f};
    const std::vector<float> after = {0.5f, 0.50001f, 0.9f, std::numeric_limits<float>::quiet_NaN()};
    const PixelMask changed = depthChanged(before, after, 2, 2, 1e-4f);
    EXPECT_FALSE(changed.at(0, 0));
    EXPECT_FALSE(changed.at(1, 0));
    EXPECT_TRUE(changed.at(0, 1));
    EXPECT_TRUE(changed.at(1, 1)) << "NaN is never within a tolerance";
    EXPECT_EQ(depthChanged(before, {0.5f}, 2, 2, 1.0f).count(), 4) << "a short buffer differs everywhere";
}

TEST(ImageCompare, FarDepthMarksWhereNothingButTheFarPlaneWasDrawn)
{
    const std::vector<float> depth = {1.0f, 0.99f, 1.0f, 0.0f, 1.0f, 1.0f};
    const PixelMask far = depthAtLeast(depth, 3, 2, 1.0f);
    EXPECT_EQ(far.count(), 4);
    EXPECT_FALSE(far.at(1, 0));
    // Six values cannot fill a 4 x 4 mask, so nothing is marked. This is the opposite of
    // depthChanged, which marks everything for a short buffer.
    EXPECT_EQ(depthAtLeast(depth, 4, 4, 1.0f).count(), 0);
}

TEST(ImageCompare, MaskAlgebraAndFractions)
{
    // left is the two left columns and top is the upper row, 4 pixels each, sharing 2. That gives
    // 4 + 4 - 2 = 6 in either mask and a share of 2 / 4.
    const PixelMask left = rectMask(4, 2, {0, 0, 2, 2});
    const PixelMask top = rectMask(4, 2, {0, 0, 4, 1});
    EXPECT_EQ(left.count(), 4);
    EXPECT_EQ(both(left, top).count(), 2);
    EXPECT_EQ(either(left, top).count(), 6);
    EXPECT_EQ(without(top, left).count(), 2);
    EXPECT_DOUBLE_EQ(fractionWithin(top, left), 0.5);
    EXPECT_DOUBLE_EQ(fractionWithin(top, PixelMask(4, 2)), 0.0) << "an empty region has no share";
    EXPECT_EQ(both(left, PixelMask(3, 3, true)).count(), 0) << "masks of different sizes share nothing";
    EXPECT_DOUBLE_EQ(fractionWithin(PixelMask(3, 3, true), left), 0.0);
    EXPECT_DOUBLE_EQ(PixelMask().fraction(), 0.0);
}

} // namespace
