#include "DepthImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct GreyCase {
    const char* name;
    int side;
    int outSide;
    // Rows bottom first, as OpenGL reads them.
    std::vector<float> depth;
    // Rows top first.
    std::vector<unsigned char> expected;
};

const GreyCase greyCases[] = {
    // Nearest drawn black, farthest drawn 224, cleared white; the bottom row comes out last.
    {"StretchedAndUpright", 2, 2, {0.2f, 0.6f, 1.0f, 0.4f}, {255, 112, 0, 224}},
    {"NothingDrawnIsWhite", 2, 2, {1.0f, 1.0f, 1.0f, 1.0f}, {255, 255, 255, 255}},
    {"OneDepthDrawnIsBlack", 2, 2, {0.5f, 1.0f, 0.5f, 0.5f}, {0, 0, 0, 255}},
    // Each output pixel keeps the nearest of the texels it covers, so a thin caster stays.
    {"ShrunkKeepsTheNearest", 4, 2,
        {1.0f, 1.0f, 0.9f, 0.9f,
         1.0f, 0.3f, 0.9f, 0.9f,
         1.0f, 1.0f, 1.0f, 1.0f,
         1.0f, 1.0f, 1.0f, 1.0f},
        {255, 255, 0, 224}},
    // A size that does not divide: every texel still falls in one output pixel.
    {"ShrunkByAnUnevenFactor", 3, 2,
        {0.5f, 1.0f, 1.0f,
         1.0f, 1.0f, 1.0f,
         1.0f, 1.0f, 0.7f},
        {255, 224, 0, 255}},
    {"NeverGrown", 2, 8, {0.2f, 0.6f, 1.0f, 0.4f}, {255, 112, 0, 224}},
};

class DepthToGrey : public ::testing::TestWithParam<GreyCase> {};

TEST_P(DepthToGrey, MakesTheMapLegible)
{
    const GreyCase& c = GetParam();
    const GreyImage image = depthToGrey(c.depth, c.side, c.outSide);
    const int side = c.outSide < c.side ? c.outSide : c.side;
    EXPECT_EQ(image.width, side);
    EXPECT_EQ(image.height, side);
    EXPECT_EQ(image.pixels, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, DepthToGrey, ::testing::ValuesIn(greyCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DepthImage, TooFewValuesGiveNoImage)
{
    const GreyImage image = depthToGrey({0.5f, 0.5f, 0.5f}, 2, 2);
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.pixels.empty());
}

} // namespace
