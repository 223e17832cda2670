/*
 * Checks the planning around a video without running an encoder: how many frames a flight needs,
 * which arguments the encoder is given, and what the progress line says. The first two are
 * compared as plain values. The progress line is checked as formatted text and then through a file
 * that is no terminal, where it must write nothing.
 */
#include "ProgressLine.h"
#include "VideoPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

namespace {

struct FrameCountCase {
    const char* name;
    double first;
    double last;
    int fps;
    int frames;
};

class VideoFrameCount : public ::testing::TestWithParam<FrameCountCase> {};

TEST_P(VideoFrameCount, CoversTheFlightFromItsFirstToItsLastStamp)
{
    const FrameCountCase& c = GetParam();
    EXPECT_EQ(video::frameCount(c.first, c.last, c.fps), c.frames);
}

// Both ends get a frame: 2 s at 30 frames/s is 60 steps and 61 frames. A part step counts as a
// whole one, so 1.05 s at 10 is 11 steps and 12 frames. In doubles 0.4 - 0.1 comes out just over
// 0.3, and that excess must not add a step. Stamps that run backwards give one frame; a flight
// past ten hours or without a finite length gives 0.
INSTANTIATE_TEST_SUITE_P(Flights, VideoFrameCount,
    ::testing::Values(FrameCountCase {"WholeSeconds", 0.0, 2.0, 30, 61},
        FrameCountCase {"LateStart", 12.5, 14.5, 10, 21},
        FrameCountCase {"PartStepGetsAFinalFrame", 0.0, 1.05, 10, 12},
        FrameCountCase {"StampRoundingGetsNoExtraFrame", 0.1, 0.4, 10, 4},
        FrameCountCase {"OneSample", 3.0, 3.0, 30, 1},
        FrameCountCase {"StampsRunningBackwards", 5.0, 4.0, 30, 1},
        FrameCountCase {"TenHours", 0.0, 36000.0, 1, 36001},
        FrameCountCase {"BeyondTenHours", 0.0, 36000.5, 1, 0},
        FrameCountCase {"HugeStamp", 0.0, 1e30, 30, 0},
        FrameCountCase {"NotFinite", 0.0, std::numeric_limits<double>::infinity(), 30, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether the flag appears anywhere followed by the value.
bool has(const std::vector<std::string>& arguments, const std::string& flag, const std::string& value)
{
    // Comparing i + 1 with the size keeps an empty list out of the loop; size() - 1 would wrap
    // around, as the type is unsigned.
    for (size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == flag && arguments[i + 1] == value)
            return true;
    return false;
}

TEST(VideoEncoderArguments, RawRgbInH264Yuv420pOutToTheTemporaryFile)
{
    const std::vector<std::string> even = video::encoderArguments(1280, 720, 24, "out.mp4.partial");
    EXPECT_EQ(even.front(), "ffmpeg");
    // The -f flag occurs twice, for the raw input and for the mp4 output, so the helper looks at
    // every occurrence and not just the first.
    EXPECT_TRUE(has(even, "-f", "rawvideo"));
    EXPECT_TRUE(has(even, "-pixel_format", "rgb24"));
    EXPECT_TRUE(has(even, "-video_size", "1280x720"));
    EXPECT_TRUE(has(even, "-framerate", "24"));
    EXPECT_TRUE(has(even, "-i", "pipe:0"));
    EXPECT_TRUE(has(even, "-c:v", "libx264"));
    EXPECT_TRUE(has(even, "-pix_fmt", "yuv420p"));
    EXPECT_TRUE(has(even, "-f", "mp4"));
    EXPECT_EQ(even.back(), "out.mp4.partial");
    EXPECT_EQ(std::find(even.begin(), even.end(), "-vf"), even.end());
    // An output name is one argument whatever it holds: no shell ever sees it.
    const std::vector<std::string> odd = video::encoderArguments(161, 120, 30, "my flight; rm -rf ~.mp4.partial");
    EXPECT_EQ(odd.back(), "my flight; rm -rf ~.mp4.partial");
    // H.264 in yuv420p needs even sides, as 2 x 2 pixels share their colour. The crop takes 161
    // down to 160, and the even size above gets no filter at all.
    EXPECT_TRUE(has(odd, "-vf", "crop=trunc(iw/2)*2:trunc(ih/2)*2:0:0"));
    EXPECT_EQ(video::temporaryPath("videos/a.mp4"), "videos/a.mp4.partial");
}

TEST(ProgressLineText, FramesRateAndTimeLeft)
{
    // 120 frames in 12 s is 10 frames/s, so the 330 left take 33 s.
    EXPECT_EQ(ProgressLine::format(120, 450, 12.0), "frame 120/450, 10.0 frames/s, 33 s left");
    // 7200 frames at 1 frame/s is two hours, and from there the seconds are dropped.
    EXPECT_EQ(ProgressLine::format(10, 7210, 10.0), "frame 10/7210, 1.0 frames/s, 2 h 0 min left");
    EXPECT_EQ(ProgressLine::format(50, 1000, 10.0), "frame 50/1000, 5.0 frames/s, 3 min 10 s left");
    // With no time elapsed there is no rate to divide by, so the time left is a question mark.
    EXPECT_EQ(ProgressLine::format(0, 10, 0.0), "frame 0/10, 0.0 frames/s, ? left");
    EXPECT_EQ(ProgressLine::format(10, 10, 4.0), "frame 10/10, 2.5 frames/s, 0 s left");
}

TEST(ProgressLineText, StaysQuietWhenNotATerminal)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ProgressLine progress(100, file);
    for (int frame = 1; frame <= 100; ++frame)
        progress.update(frame, frame * 0.5);
    progress.finish();
    // The position is still at the start, so neither the updates nor finish wrote a byte.
    EXPECT_EQ(std::ftell(file), 0L);
    std::fclose(file);
}

} // namespace
