/*
 * Checks the comparison of a captured frame with a reference image and the reading of that
 * reference from disk. Frames are built in memory from a flat grey, with a known number of pixels
 * changed, so the expected fraction can be counted by hand. The file tests write a PNG and read it
 * back, then try paths that hold no image.
 */
#include "ReferenceImage.h"

#include "gpu/Screenshot.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Makes an image of one grey level, with three bytes for each pixel. The size is multiplied as
// int, which is ample for the few pixels used here.
RgbImage grey(int width, int height, unsigned char level)
{
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width * height * 3), level);
    return image;
}

struct VerdictCase {
    const char* name;
    int changedPixels;    // of the 10 x 10 frame's first row-major pixels
    int greenDifference;  // added to the green channel of each changed pixel
    double threshold;
    double fraction;
    bool differs;
};

class ReferenceVerdictTable : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(ReferenceVerdictTable, ShareOfPixelsOverTheChannelLimitAgainstTheThreshold)
{
    const VerdictCase& c = GetParam();
    const RgbImage reference = grey(10, 10, 100);
    RgbImage frame = reference;
    // Byte 3 * i + 1 is the green channel of pixel i. Red and blue stay equal to the reference, so
    // one channel alone has to make a pixel count as changed.
    for (int i = 0; i < c.changedPixels; ++i)
        frame.pixels[static_cast<size_t>(3 * i + 1)] = static_cast<unsigned char>(100 + c.greenDifference);
    const ReferenceComparison result = compareWithReference(frame, reference, c.threshold);
    EXPECT_TRUE(result.sameSize);
    EXPECT_DOUBLE_EQ(result.differingFraction, c.fraction);
    EXPECT_EQ(result.differs, c.differs);
}

// The frame has 100 pixels, so each changed one adds 0.01. Both limits are inclusive: a difference
// equal to referenceChannelLimit is no change, and 5 changed pixels against 0.05 pass while 6
// fail. A difference has to keep 100 plus itself within 0 to 255, or the cast to a byte wraps;
// -100 and 155 reach the two ends.
INSTANTIATE_TEST_SUITE_P(Table, ReferenceVerdictTable,
    ::testing::Values(VerdictCase {"Identical", 0, 0, 0.0, 0.0, false},
        VerdictCase {"AtTheChannelLimitIsTheSame", 100, referenceChannelLimit, 0.0, 0.0, false},
        VerdictCase {"OneLevelOverTheLimitCounts", 1, referenceChannelLimit + 1, 0.0, 0.01, true},
        VerdictCase {"DarkerCountsToo", 3, -100, 0.05, 0.03, false},
        VerdictCase {"AtTheThresholdPasses", 5, 50, 0.05, 0.05, false},
        VerdictCase {"OverTheThresholdFails", 6, 50, 0.05, 0.06, true},
        VerdictCase {"ThresholdOneAcceptsAnyLook", 100, 155, 1.0, 1.0, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct SizeCase {
    const char* name;
    RgbImage frame;
    RgbImage reference;
};

class ReferenceSizeTable : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ReferenceSizeTable, ImagesThatCannotBeComparedDiffer)
{
    // A threshold of 1.0 accepts a change in every pixel, so the verdict here can come only from
    // the sizes or from a missing image.
    const ReferenceComparison result = compareWithReference(GetParam().frame, GetParam().reference, 1.0);
    EXPECT_FALSE(result.sameSize);
    EXPECT_EQ(result.differingFraction, 1.0);
    EXPECT_TRUE(result.differs);
}

INSTANTIATE_TEST_SUITE_P(Table, ReferenceSizeTable,
    ::testing::Values(SizeCase {"Wider", grey(10, 10, 0), grey(11, 10, 0)},
        SizeCase {"Taller", grey(10, 10, 0), grey(10, 9, 0)}, SizeCase {"NoFrame", RgbImage {}, grey(4, 4, 0)},
        SizeCase {"NoReference", grey(4, 4, 0), RgbImage {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReferenceImage, ReadsAPngWrittenByTheTool)
{
    const TempDir dir;
    RgbImage written = grey(5, 3, 0);
    // Multiples of 7 wrap at 256 but do not repeat within these 45 bytes, so a swapped row, column
    // or channel would show in the comparison.
    for (size_t i = 0; i < written.pixels.size(); ++i)
        written.pixels[i] = static_cast<unsigned char>(i * 7);
    const std::string path = dir.file("look.png");
    ASSERT_TRUE(writeRgbPng(path, written.width, written.height, written.pixels));
    RgbImage read;
    std::string error;
    ASSERT_TRUE(readReferenceImage(path, read, error)) << error;
    EXPECT_EQ(read.width, 5);
    EXPECT_EQ(read.height, 3);
    EXPECT_EQ(read.pixels, written.pixels);
}

TEST(ReferenceImage, RefusesWhatIsNoImageWithAReason)
{
    const TempDir dir;
    // In turn: no file, a file of text, an empty file and a directory. Each has to fail with a
    // reason and leave the image invalid.
    for (const std::string& path : {dir.file("missing.png"), dir.write("text.png", "not a picture at all"),
             dir.write("empty.png", ""), dir.path().string()}) {
        RgbImage image;
        std::string error;
        EXPECT_FALSE(readReferenceImage(path, image, error)) << path;
        EXPECT_NE(error, "") << path;
        EXPECT_FALSE(image.valid()) << path;
    }
}

} // namespace
