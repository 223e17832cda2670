/*
 * Feeds frame times in seconds to a history and checks which frames it keeps, in milliseconds, and
 * the rate and marks it derives from them. Old frames leave once the newer ones cover the span by
 * themselves, or when the count reaches its cap. Marks are positions in the kept list, so they
 * shift as frames leave.
 */
#include "ui/FrameTimeHistory.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>

namespace {

float sumSeconds(const std::vector<float>& ms) { return std::accumulate(ms.begin(), ms.end(), 0.0f) / 1000.0f; }

TEST(FrameTimeHistory, KeepsTheFramesOfTheLastSecondsOldestFirst)
{
    FrameTimeHistory history(1.0f);
    // All eight add up to 1.7 s; the last five make 1.1 s.
    for (int i = 1; i <= 8; ++i)
        history.add(0.1f * static_cast<float>(i % 3 + 1)); // 0.2 0.3 0.1 0.2 0.3 0.1 0.2 0.3
    const std::vector<float>& ms = history.milliseconds();
    // The newest frames that still cover a second: 0.2 0.3 0.1 0.2 0.3 (without the first, 0.9 s).
    ASSERT_EQ(ms.size(), 5u);
    EXPECT_NEAR(ms.front(), 200.0f, 1e-3f);
    EXPECT_NEAR(ms.back(), 300.0f, 1e-3f);
    EXPECT_NEAR(history.spanSeconds(), sumSeconds(ms), 1e-5f);
    EXPECT_GE(history.spanSeconds(), 1.0f - 1e-5f);
    EXPECT_NEAR(history.longestMilliseconds(), 300.0f, 1e-3f);
}

TEST(FrameTimeHistory, OneFrameLongerThanTheWholeSpanStaysAlone)
{
    FrameTimeHistory history(2.0f);
    history.add(0.01f);
    history.add(0.01f);
    // Nine seconds cover the span of two alone, so both earlier frames go, while the newest stays
    // however long it is.
    history.add(9.0f);
    ASSERT_EQ(history.milliseconds().size(), 1u);
    EXPECT_NEAR(history.milliseconds()[0], 9000.0f, 1e-2f);
}

TEST(FrameTimeHistory, FastFramesAreCappedByCount)
{
    FrameTimeHistory history(5.0f, 100);
    // All 1000 frames last just 1 s, well within the span of 5, so it is the cap that drops 900.
    for (int i = 0; i < 1000; ++i)
        history.add(0.001f);
    EXPECT_EQ(history.milliseconds().size(), 100u);
    EXPECT_NEAR(history.spanSeconds(), 0.1f, 1e-4f);
}

TEST(FrameTimeHistory, FramesPerSecondCountsTheLastSecond)
{
    FrameTimeHistory history(5.0f);
    EXPECT_EQ(history.framesPerSecond(), 0.0f);
    for (int i = 0; i < 20; ++i)
        history.add(0.5f); // two a second, for ten seconds
    for (int i = 0; i < 10; ++i)
        history.add(0.1f); // then ten a second
    // Averaged over the whole span, the slow frames would pull this below 4.
    EXPECT_NEAR(history.framesPerSecond(), 10.0f, 1e-3f);
    FrameTimeHistory shortRun;
    shortRun.add(0.25f);
    EXPECT_NEAR(shortRun.framesPerSecond(), 4.0f, 1e-4f) << "less than a second of frames still gives a rate";
}

TEST(FrameTimeHistory, InvalidTimesAreNotFrames)
{
    FrameTimeHistory history;
    history.add(-0.1f);
    history.add(std::numeric_limits<float>::quiet_NaN());
    history.add(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(history.milliseconds().empty());
    // Zero is the lowest time accepted as a frame.
    history.add(0.0f);
    EXPECT_EQ(history.milliseconds().size(), 1u);
    EXPECT_EQ(history.framesPerSecond(), 0.0f) << "a zero-length frame gives no rate rather than infinity";
}

TEST(FrameTimeHistory, MarksStayWithTheirFramesAndGoWithThem)
{
    FrameTimeHistory history(1.0f);
    for (int i = 0; i < 5; ++i)
        history.add(0.1f);
    history.mark();
    history.mark(); // two changes before one frame: one mark
    using Places = std::vector<std::size_t>;
    EXPECT_EQ(history.markPlaces(), Places {5}) << "the frame to come, not yet added";
    history.add(0.1f);
    history.add(0.1f);
    // Seven frames are held, so this mark waits at index 7.
    history.mark();
    EXPECT_EQ(history.markPlaces(), (Places {5, 7}));
    for (int i = 0; i < 4; ++i)
        history.add(0.1f); // 11 frames of 0.1 s: the first one drops
    ASSERT_EQ(history.milliseconds().size(), 10u);
    EXPECT_EQ(history.markPlaces(), (Places {4, 6})) << "the marks move with their frames";
    // 0.5 + 0.55 s covers the second, but four short frames would leave 0.95. Five frames drop:
    // place 4 goes with them and 6 becomes 1.
    history.add(0.55f); // now the last five short frames and this one cover the second
    ASSERT_EQ(history.milliseconds().size(), 6u);
    EXPECT_EQ(history.markPlaces(), Places {1}) << "the first mark went with its frame";
    history.add(2.0f);
    EXPECT_TRUE(history.markPlaces().empty());
}

} // namespace
