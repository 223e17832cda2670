/*
 * Covers the viewer's helper actions without a window: screenshot names, the one-second frame
 * counter, action handling and the frame statistics. Actions set flags or requests in ViewerTools,
 * and frameEnded feeds it frame times in seconds. Figures are gathered while either the F3 line or
 * the profiler panel wants them, but only F3 makes them appear on std::cout.
 */
#include "app/ViewerTools.h"

#include "InputControllerScript.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewerTools, ScreenshotNamesSortByTimeAndStayInTheFolder)
{
    std::tm time {};
    // std::tm counts years from 1900 and months from 0, so month 11 is December and comes out as
    // 12. Zero padding, as in 042 for 42, is what makes sorting by name equal sorting by time.
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 5;
    time.tm_hour = 7;
    time.tm_min = 3;
    time.tm_sec = 9;
    EXPECT_EQ(screenshotFileName(time, 42), "screenshots/eldvarra-20261205-070309-042.png");
}

// Two frames gather 0.8 s and are not due; the third brings 1.2 s. The last check shows that reset
// clears the time as well, since a leftover 1.2 s would make even a frame of 0 s due.
TEST(ViewerTools, FrameCounterIsDueOnceASecondHasGathered)
{
    FrameCounter counter;
    EXPECT_FALSE(counter.add(0.4f));
    EXPECT_FALSE(counter.add(0.4f));
    EXPECT_TRUE(counter.add(0.4f));
    EXPECT_EQ(counter.frames, 3);
    counter.reset();
    EXPECT_EQ(counter.frames, 0);
    EXPECT_FALSE(counter.add(0.0f));
}

TEST(ViewerTools, PerformsItsOwnActionsAndNoOthers)
{
    ViewerTools tools;
    // Goes through the whole binding table, so an action added for another step is covered without
    // touching this test.
    for (const ActionBinding& binding : actionBindings())
        if (binding.step != Step::Tools)
            tools.perform(binding.action);
    EXPECT_FALSE(tools.screenshotPending);
    EXPECT_FALSE(tools.takeLayoutSaveRequest());
    EXPECT_FALSE(tools.statisticsOn);

    tools.perform(Action::SaveScreenshot);
    EXPECT_TRUE(tools.screenshotPending);
    tools.perform(Action::SaveLayout);
    EXPECT_TRUE(tools.takeLayoutSaveRequest());
    EXPECT_FALSE(tools.takeLayoutSaveRequest()) << "a request is taken once";
    tools.perform(Action::ToggleStatistics);
    EXPECT_TRUE(tools.statisticsOn);
    tools.perform(Action::ToggleStatistics);
    EXPECT_FALSE(tools.statisticsOn);
}

TEST(ViewerTools, StatisticsLineOncePerSecondOnlyWhileSwitchedOn)
{
    ViewerTools tools;
    {
        // This capture ends with its block, before the next one takes over std::cout.
        StreamCapture out(std::cout);
        // These 2 seconds pass while statistics are off and must not be gathered, or the first
        // quarter second below would already print.
        tools.frameEnded(2.0f);
        EXPECT_EQ(out.str(), "");
    }
    tools.perform(Action::ToggleStatistics);
    StreamCapture out(std::cout);
    tools.frameEnded(0.25f);
    tools.frameEnded(0.25f);
    EXPECT_EQ(out.str(), "");
    tools.frameEnded(0.5f);
    // 3 frames in 0.25 + 0.25 + 0.5 = 1 s give 3.0 fps and 1000 / 3 = 333.3 ms.
    EXPECT_EQ(out.str(), "fps: 3.0 frame_ms: 333.3\n");
}

TEST(ViewerTools, FiguresAreKeptForThePanelWithoutALineUnlessF3IsOn)
{
    ViewerTools tools;
    StreamCapture out(std::cout);
    tools.frameEnded(1.0f);
    EXPECT_FALSE(tools.lastFigures.valid) << "nobody asked for figures";
    // The panel's wish alone starts the gathering.
    tools.setProfilerWanted(true);
    tools.frameEnded(0.25f);
    tools.frameEnded(0.25f);
    EXPECT_FALSE(tools.lastFigures.valid) << "not a whole second yet";
    tools.frameEnded(0.5f);
    ASSERT_TRUE(tools.lastFigures.valid);
    EXPECT_DOUBLE_EQ(tools.lastFigures.framesPerSecond, 3.0);
    EXPECT_NEAR(tools.lastFigures.frameMilliseconds, 333.333, 1e-3);
    EXPECT_EQ(out.str(), "") << "the statistics line stays F3's";

    tools.perform(Action::ToggleStatistics);
    tools.frameEnded(0.5f);
    tools.frameEnded(0.5f);
    // Gathering began anew after the previous full second: 2 frames in 1 s, 500 ms each.
    EXPECT_EQ(out.str(), "fps: 2.0 frame_ms: 500.0\n");
    EXPECT_DOUBLE_EQ(tools.lastFigures.framesPerSecond, 2.0);

    tools.setProfilerWanted(false);
    tools.perform(Action::ToggleStatistics); // F3 off
    out.clear();
    tools.frameEnded(2.0f);
    EXPECT_EQ(out.str(), "");
    EXPECT_DOUBLE_EQ(tools.lastFigures.framesPerSecond, 2.0) << "nothing gathered once neither wants figures";
}

} // namespace
