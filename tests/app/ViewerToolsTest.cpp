#include "app/ViewerTools.h"

#include "InputControllerScript.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace {

TEST(ViewerTools, ScreenshotNamesSortByTimeAndStayInTheFolder)
{
    std::tm time {};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 5;
    time.tm_hour = 7;
    time.tm_min = 3;
    time.tm_sec = 9;
    EXPECT_EQ(screenshotFileName(time, 42), "screenshots/eldvarra-20261205-070309-042.png");
}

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

TEST(ViewerTools, F12HeldAsksForOneScreenshotAndF3TogglesOncePerPress)
{
    ScriptedWindow window;
    ViewerTools tools(window.port());
    window.hold({GLFW_KEY_F12, GLFW_KEY_F3});
    tools.pollKeys(nullptr);
    EXPECT_TRUE(tools.screenshotPending);
    EXPECT_TRUE(tools.statisticsOn);
    tools.screenshotPending = false; // as afterRender does once it has saved
    tools.pollKeys(nullptr);
    EXPECT_FALSE(tools.screenshotPending) << "a held F12 takes one screenshot";
    EXPECT_TRUE(tools.statisticsOn) << "a held F3 switches once";
    window.hold({});
    tools.pollKeys(nullptr);
    window.hold({GLFW_KEY_F12, GLFW_KEY_F3});
    tools.pollKeys(nullptr);
    EXPECT_TRUE(tools.screenshotPending);
    EXPECT_FALSE(tools.statisticsOn);
}

// The tools read the presses the input controller records, as a second reader.
TEST(ViewerTools, TapsBetweenFramesCountAndTapsWhileLoadingDoNot)
{
    ScriptedWindow window;
    KeyPresses presses;
    window.keyEvents = [&](int key, int action) { presses.record(key, action); };
    ViewerTools tools(window.port(), &presses);
    window.tap(GLFW_KEY_F12); // while loading
    tools.forgetKeyPresses();
    tools.pollKeys(nullptr);
    EXPECT_FALSE(tools.screenshotPending);

    window.tap(GLFW_KEY_F12);
    window.tap(GLFW_KEY_F3);
    tools.pollKeys(nullptr);
    EXPECT_TRUE(tools.screenshotPending);
    EXPECT_TRUE(tools.statisticsOn);
    tools.screenshotPending = false;
    tools.pollKeys(nullptr);
    EXPECT_FALSE(tools.screenshotPending) << "one tap, one screenshot";
    EXPECT_TRUE(tools.statisticsOn);
}

TEST(ViewerTools, F5AsksOnceForTheLayoutToBeSavedPerPress)
{
    ScriptedWindow window;
    KeyPresses presses;
    window.keyEvents = [&](int key, int action) { presses.record(key, action); };
    ViewerTools tools(window.port(), &presses);
    window.hold({GLFW_KEY_F5});
    tools.pollKeys(nullptr);
    EXPECT_TRUE(tools.takeLayoutSaveRequest());
    EXPECT_FALSE(tools.takeLayoutSaveRequest()) << "a request is taken once";
    tools.pollKeys(nullptr);
    EXPECT_FALSE(tools.takeLayoutSaveRequest()) << "a held F5 saves once";
    window.hold({});
    tools.pollKeys(nullptr);
    window.tap(GLFW_KEY_F5); // between two frames
    tools.pollKeys(nullptr);
    EXPECT_TRUE(tools.takeLayoutSaveRequest());
}

TEST(ViewerTools, StatisticsLineOncePerSecondOnlyWhileSwitchedOn)
{
    ScriptedWindow window;
    ViewerTools tools(window.port());
    {
        StreamCapture out(std::cout);
        tools.frameEnded(2.0f);
        EXPECT_EQ(out.str(), "");
    }
    window.hold({GLFW_KEY_F3});
    tools.pollKeys(nullptr);
    StreamCapture out(std::cout);
    tools.frameEnded(0.25f);
    tools.frameEnded(0.25f);
    EXPECT_EQ(out.str(), "");
    tools.frameEnded(0.5f);
    EXPECT_EQ(out.str(), "fps: 3.0 frame_ms: 333.3\n");
}

TEST(ViewerTools, FiguresAreKeptForThePanelWithoutALineUnlessF3IsOn)
{
    ScriptedWindow window;
    ViewerTools tools(window.port());
    StreamCapture out(std::cout);
    tools.frameEnded(1.0f);
    EXPECT_FALSE(tools.lastFigures.valid) << "nobody asked for figures";
    tools.setProfilerWanted(true);
    tools.frameEnded(0.25f);
    tools.frameEnded(0.25f);
    EXPECT_FALSE(tools.lastFigures.valid) << "not a whole second yet";
    tools.frameEnded(0.5f);
    ASSERT_TRUE(tools.lastFigures.valid);
    EXPECT_DOUBLE_EQ(tools.lastFigures.framesPerSecond, 3.0);
    EXPECT_NEAR(tools.lastFigures.frameMilliseconds, 333.333, 1e-3);
    EXPECT_EQ(out.str(), "") << "the statistics line stays F3's";

    window.hold({GLFW_KEY_F3});
    tools.pollKeys(nullptr);
    tools.frameEnded(0.5f);
    tools.frameEnded(0.5f);
    EXPECT_EQ(out.str(), "fps: 2.0 frame_ms: 500.0\n");
    EXPECT_DOUBLE_EQ(tools.lastFigures.framesPerSecond, 2.0);

    tools.setProfilerWanted(false);
    window.hold({});
    tools.pollKeys(nullptr);
    window.hold({GLFW_KEY_F3});
    tools.pollKeys(nullptr); // F3 off
    out.clear();
    tools.frameEnded(2.0f);
    EXPECT_EQ(out.str(), "");
    EXPECT_DOUBLE_EQ(tools.lastFigures.framesPerSecond, 2.0) << "nothing gathered once neither wants figures";
}

} // namespace
