#include "VideoEncoder.h"
#include "VideoPlan.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Frames larger than a pipe holds, so a stand-in that reads nothing blocks the first one.
constexpr int width = 200;
constexpr int height = 150;

// Short deadlines: the stand-ins misbehave at once, so a test waits only a fraction of a second.
constexpr EncoderDeadlines quick {0.3, 0.3, 0.3};

struct StandInCase {
    const char* name;
    const char* script; // the encoder's body; "$out" is the file it was told to write
    int frames;
    bool framesTaken;   // every frame handed over
    bool finished;      // the video is in place
    const char* error;  // the one line, when it failed
};

const StandInCase standInCases[] = {
    {"WorksAndExits", "cat > \"$out\"", 3, true, true, ""},
    {"NeverReads", "exec sleep 600", 3, false, false,
        "the video encoder took no frame data for 0.3 s: stopped, no video written"},
    {"StopsReadingAfterAFrame", "head -c 90000 > /dev/null; exec sleep 600", 3, false, false,
        "the video encoder took no frame data for 0.3 s: stopped, no video written"},
    {"NeverExits", "cat > /dev/null; exec sleep 600", 3, true, false,
        "the video encoder did not finish within 0.3 s of the last frame: stopped, no video written"},
    {"NeverExitsAndIgnoresSigterm", "trap '' TERM; cat > /dev/null; exec sleep 600", 2, true, false,
        "the video encoder did not finish within 0.3 s of the last frame: stopped, no video written"},
    {"NeverReadsAndIgnoresSigterm", "trap '' TERM; exec sleep 600", 1, false, false,
        "the video encoder took no frame data for 0.3 s: stopped, no video written"},
    {"FailsAtOnce", "exit 3", 3, false, false, "the video encoder stopped taking frames (ffmpeg failed)"},
};

class EncoderStandIn : public ::testing::TestWithParam<StandInCase> {};

// Whether the process still exists (a zombie counts: it was never waited for).
bool processExists(pid_t pid)
{
    return ::kill(pid, 0) == 0;
}

TEST_P(EncoderStandIn, IsStoppedInTimeAndLeavesNoFile)
{
    const StandInCase& c = GetParam();
    TempDir dir;
    const std::string pidFile = dir.file("pid");
    // The stand-in takes ffmpeg's arguments; the last one is the file to write.
    const std::string program = dir.write("encoder.sh",
        "#!/bin/sh\necho $$ > '" + pidFile + "'\nfor out; do :; done\n" + c.script + "\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::string video = dir.file("flight.mp4");

    VideoEncoder encoder(quick, program);
    ASSERT_TRUE(encoder.start(video, width, height, 30)) << encoder.error();
    const std::vector<unsigned char> frame(static_cast<size_t>(width) * height * 3, 0x7f);
    bool taken = true;
    for (int i = 0; i < c.frames && taken; ++i)
        taken = encoder.writeFrame(frame.data());
    EXPECT_EQ(taken, c.framesTaken);
    const bool finished = taken && encoder.finish();
    EXPECT_EQ(finished, c.finished);
    EXPECT_EQ(encoder.error(), c.error);

    EXPECT_FALSE(std::filesystem::exists(video::temporaryPath(video)));
    if (c.finished) {
        EXPECT_EQ(std::filesystem::file_size(video), frame.size() * c.frames);
    } else {
        EXPECT_FALSE(std::filesystem::exists(video));
    }
    // The encoder is gone and waited for, whatever it did.
    encoder.abandon();
    const std::string pidText = readWholeFile(pidFile);
    ASSERT_FALSE(pidText.empty());
    EXPECT_FALSE(processExists(static_cast<pid_t>(std::stol(pidText))));
}

INSTANTIATE_TEST_SUITE_P(StandIns, EncoderStandIn, ::testing::ValuesIn(standInCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
