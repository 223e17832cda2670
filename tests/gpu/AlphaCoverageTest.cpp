/*
 * Checks the test for texels whose alpha lies under a cut, first on raw pixel arrays and then
 * through image files, where the decoded source must carry the same answer. Only images with 2 or
 * 4 channels have an alpha, so a zero in the last channel of the others must not count.
 */
#include "gpu/AlphaCoverage.h"

#include "TextureFixtures.h"
#include "gpu/TextureSource.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One image layout and the answer expected when a single texel carries the given last byte.
struct CoverageCase {
    const char* name;
    int channels;
    // The last channel of the one texel that differs from fully opaque.
    unsigned char lowest;
    bool below;
};

// The cut is 0.1: a byte of 25 samples as 0.098, 26 as 0.102.
const CoverageCase coverageCases[] = {
    {"GreyHasNoAlpha", 1, 0, false},
    {"RgbHasNoAlpha", 3, 0, false},
    {"GreyAlphaZero", 2, 0, true},
    {"RgbaZero", 4, 0, true},
    {"RgbaJustUnderTheCut", 4, 25, true},
    {"RgbaJustOverTheCut", 4, 26, false},
    {"RgbaOpaque", 4, 255, false},
};

class AlphaCoverage : public ::testing::TestWithParam<CoverageCase> {};

TEST_P(AlphaCoverage, FindsATexelUnderTheCutWhereverItIs)
{
    const CoverageCase& c = GetParam();
    constexpr int width = 5;
    constexpr int height = 3;
    // Moves the odd texel through all 15 positions, so a scan that skips the first or last row or
    // column fails for some of them.
    for (int at = 0; at < width * height; ++at) {
        std::vector<unsigned char> pixels(static_cast<size_t>(width * height * c.channels), 255);
        // The last byte of a texel: texel 7 of an RGBA image is at 7 x 4 + 3 = 31. With 1 or 3
        // channels this hits grey or blue instead of an alpha.
        pixels[static_cast<size_t>(at * c.channels + c.channels - 1)] = c.lowest;
        EXPECT_EQ(hasTexelBelowAlpha(pixels.data(), width, height, c.channels, 0.1f), c.below) << "texel " << at;
    }
}

INSTANTIATE_TEST_SUITE_P(Texels, AlphaCoverage, ::testing::ValuesIn(coverageCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AlphaCoverage, NothingDecodedHasNothingToCut)
{
    const unsigned char transparent[4] = {0, 0, 0, 0};
    EXPECT_FALSE(hasTexelBelowAlpha(nullptr, 4, 4, 4, 0.1f));
    EXPECT_FALSE(hasTexelBelowAlpha(transparent, 0, 1, 4, 0.1f));
    // The same bytes with a real size are found, which shows that the zero width caused the false
    // above.
    EXPECT_TRUE(hasTexelBelowAlpha(transparent, 1, 1, 4, 0.1f));
}

// The decoding thread classifies the image while it holds the pixels; the upload only carries
// the answer over.
TEST(AlphaCoverage, DecodedImagesCarryTheirClassification)
{
    TempDir dir;
    struct File {
        const char* name;
        int channels;
        std::vector<unsigned char> colour;
        bool cut;
    };
    // Each colour has as many bytes as its channel count and fills the whole image, so one alpha
    // value decides the expected answer.
    const File files[] = {
        {"opaque.png", 4, {200, 100, 50, 255}, false},
        {"holes.png", 4, {200, 100, 50, 0}, true},
        {"rgb.png", 3, {200, 100, 50}, false},
    };
    for (const File& file : files) {
        ASSERT_TRUE(fixtures::writeSolidPng(dir.file(file.name), 4, 4, file.channels, file.colour));
        const TextureSource source = readTextureSource(dir.file(file.name), 1024);
        // Without decoded pixels the flag would say nothing about the image, so the test stops
        // here.
        ASSERT_TRUE(source.pixels) << file.name;
        EXPECT_EQ(source.hasCutTexels, file.cut) << file.name;
    }
}

} // namespace
