#include "CaptureOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CaptureParse parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "eldvarra-capture");
    return parseCaptureOptions(static_cast<int>(args.size()), args.data());
}

TEST(CaptureOptions, DefaultsWithoutArguments)
{
    const CaptureParse p = parse({});
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.options.width, 800);
    EXPECT_EQ(p.options.height, 800);
    EXPECT_EQ(p.options.frames, 300);
    EXPECT_DOUBLE_EQ(p.options.step, 1.0 / 60.0);
    EXPECT_EQ(p.options.every, 0);
    EXPECT_TRUE(p.options.pointLight);
    EXPECT_TRUE(p.options.normalMapping);
    EXPECT_FALSE(p.options.wireframe);
    EXPECT_FALSE(p.options.baseline);
    EXPECT_EQ(p.options.warmup, 10);
    EXPECT_EQ(p.options.profileFrames, 60);
    EXPECT_EQ(p.options.csvFile, "");
    EXPECT_EQ(p.options.jsonFile, "");
    EXPECT_EQ(p.options.refImage, "");
    EXPECT_DOUBLE_EQ(p.options.refThreshold, 0.01);
}

TEST(CaptureOptions, BenchmarkOutputsAndReference)
{
    const CaptureParse p = parse({"--warmup", "0", "--csv", "frames.csv", "--json", "summary.json", "--ref",
        "look.png", "--ref-threshold", "0.25"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.warmup, 0);
    EXPECT_EQ(p.options.csvFile, "frames.csv");
    EXPECT_EQ(p.options.jsonFile, "summary.json");
    EXPECT_EQ(p.options.refImage, "look.png");
    EXPECT_DOUBLE_EQ(p.options.refThreshold, 0.25);
    // The bounds of the fraction are themselves allowed: 0 wants every pixel within the limit.
    EXPECT_DOUBLE_EQ(parse({"--ref", "a.png", "--ref-threshold", "0"}).options.refThreshold, 0.0);
    EXPECT_EQ(parse({"--ref", "a.png", "--ref-threshold", "1"}).error, "");
    // The threshold may come before the reference it belongs to.
    EXPECT_EQ(parse({"--ref-threshold", "0.5", "--ref", "a.png"}).error, "");
}

TEST(CaptureOptions, EveryOptionIsRead)
{
    const CaptureParse p = parse({"--size", "640x480", "--frames", "12", "--step", "0.5", "--path", "p.txt",
        "--out", "frames", "--every", "3", "--wireframe", "--point-light", "off", "--normal-mapping", "off",
        "--baseline", "--profile-frames", "0"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.width, 640);
    EXPECT_EQ(p.options.height, 480);
    EXPECT_EQ(p.options.frames, 12);
    EXPECT_DOUBLE_EQ(p.options.step, 0.5);
    EXPECT_EQ(p.options.pathFile, "p.txt");
    EXPECT_EQ(p.options.outDir, "frames");
    EXPECT_EQ(p.options.every, 3);
    EXPECT_TRUE(p.options.wireframe);
    EXPECT_FALSE(p.options.pointLight);
    EXPECT_FALSE(p.options.normalMapping);
    EXPECT_TRUE(p.options.baseline);
    EXPECT_EQ(p.options.profileFrames, 0);
}

TEST(CaptureOptions, VideoOfAFlight)
{
    const CaptureParse defaults = parse({"--path", "flight.txt", "--video", "flight.mp4"});
    ASSERT_EQ(defaults.error, "");
    EXPECT_EQ(defaults.options.videoFile, "flight.mp4");
    EXPECT_EQ(defaults.options.fps, 30);
    const CaptureParse p = parse({"--video", "a.mp4", "--fps", "24", "--size", "1280x720", "--path", "f.txt"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.fps, 24);
    EXPECT_EQ(p.options.width, 1280);
    EXPECT_EQ(p.options.pathFile, "f.txt");
}

TEST(CaptureOptions, OneFramePassByPass)
{
    const CaptureParse p = parse({"--passes", "out/passes", "--size", "400x400", "--path", "f.txt"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.passesDir, "out/passes");
    EXPECT_EQ(p.options.pathFile, "f.txt");
    EXPECT_EQ(parse({}).options.passesDir, "");
}

struct BadCase {
    const char* name;
    std::vector<const char*> args;
};

class BadArguments : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadArguments, AreRejectedWithAMessage)
{
    EXPECT_NE(parse(GetParam().args).error, "");
}

INSTANTIATE_TEST_SUITE_P(Table, BadArguments,
    ::testing::Values(BadCase {"UnknownFlag", {"--fast"}}, BadCase {"SizeWithoutCross", {"--size", "800"}},
        BadCase {"ZeroWidth", {"--size", "0x600"}}, BadCase {"TrailingText", {"--frames", "10x"}},
        BadCase {"ZeroFrames", {"--frames", "0"}}, BadCase {"NegativeStep", {"--step", "-1"}},
        BadCase {"SwitchNotOnOff", {"--point-light", "yes"}}, BadCase {"MissingValue", {"--out"}},
        BadCase {"VideoWithoutFlight", {"--video", "out.mp4"}},
        BadCase {"VideoOfTheBaseline", {"--video", "out.mp4", "--path", "p.txt", "--baseline"}},
        BadCase {"ZeroFps", {"--video", "out.mp4", "--path", "p.txt", "--fps", "0"}},
        BadCase {"FpsBeyond240", {"--video", "out.mp4", "--path", "p.txt", "--fps", "241"}},
        BadCase {"VideoOfOnePixel", {"--video", "out.mp4", "--path", "p.txt", "--size", "1x1"}},
        BadCase {"VideoOneColumnWide", {"--video", "out.mp4", "--path", "p.txt", "--size", "1x600"}},
        BadCase {"VideoOneRowHigh", {"--size", "800x1", "--video", "out.mp4", "--path", "p.txt"}},
        BadCase {"NegativeWarmup", {"--warmup", "-1"}}, BadCase {"WarmupNotANumber", {"--warmup", "some"}},
        BadCase {"EmptyCsv", {"--csv", ""}}, BadCase {"EmptyJson", {"--json", ""}},
        BadCase {"CsvWithoutFile", {"--csv"}}, BadCase {"EmptyRef", {"--ref", ""}},
        BadCase {"RefWithoutImage", {"--ref"}},
        BadCase {"ThresholdOverOne", {"--ref", "a.png", "--ref-threshold", "1.5"}},
        BadCase {"NegativeThreshold", {"--ref", "a.png", "--ref-threshold", "-0.1"}},
        BadCase {"ThresholdNotANumber", {"--ref", "a.png", "--ref-threshold", "low"}},
        BadCase {"ThresholdNaN", {"--ref", "a.png", "--ref-threshold", "nan"}},
        BadCase {"ThresholdWithoutRef", {"--ref-threshold", "0.1"}},
        BadCase {"RefOfTheBaseline", {"--ref", "a.png", "--baseline"}},
        BadCase {"RefOfAVideo", {"--ref", "a.png", "--video", "out.mp4", "--path", "p.txt"}},
        BadCase {"CsvOfAVideo", {"--csv", "f.csv", "--video", "out.mp4", "--path", "p.txt"}},
        BadCase {"JsonOfAVideo", {"--json", "f.json", "--video", "out.mp4", "--path", "p.txt"}},
        BadCase {"CsvAndJsonInOneFile", {"--csv", "figures", "--json", "figures"}},
        BadCase {"EmptyPasses", {"--passes", ""}},
        BadCase {"PassesOfAVideo", {"--passes", "d", "--video", "out.mp4", "--path", "p.txt"}},
        BadCase {"PassesOfTheBaseline", {"--passes", "d", "--baseline"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST(CaptureOptions, TheSmallestVideoIsTwoByTwoWhileFramesMayBeOnePixel)
{
    const CaptureParse video = parse({"--video", "a.mp4", "--path", "f.txt", "--size", "2x2"});
    EXPECT_EQ(video.error, "");
    const CaptureParse frames = parse({"--size", "1x1", "--frames", "1"});
    EXPECT_EQ(frames.error, "");
    EXPECT_EQ(parse({"--video", "a.mp4", "--path", "f.txt", "--size", "1x1"}).error,
        "--video needs a size of at least 2x2: 1x1");
}

} // namespace
