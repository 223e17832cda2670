/*
 * Checks that one pass of the frame loop calls its steps in a fixed order, hands them the right
 * times and sizes, and draws nothing while the window cannot show a frame. The fixture's steps
 * write to a shared log together with the swap or poll count at that moment, so the order of
 * steps, swap and poll can be read back from one list. Time moves only when a test sets the
 * scripted clock or the loop waits for events.
 */
#include "app/FrameLoop.h"

#include "InputControllerScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the loop on a scripted window and writes down what each step was given.
class FrameLoopFixture : public ::testing::Test {
protected:
    FrameLoopFixture()
    {
        steps.input = [this](float deltaTime) {
            log.push_back("input");
            inputTimes.push_back(deltaTime);
        };
        steps.render = [this](int width, int height, float deltaTime) {
            // The count is read before this frame's own swap, so the first frame logs 0; a loop
            // that swapped before rendering would log 1.
            log.push_back("render " + std::to_string(width) + "x" + std::to_string(height) + " after " +
                std::to_string(window.swaps) + " swaps");
            renderTimes.push_back(deltaTime);
        };
        steps.ended = [this](float) { log.push_back("ended after " + std::to_string(window.polls) + " polls"); };
    }

    // Declared before the loop, because the port handed to the loop points back into this window.
    ScriptedWindow window;
    FrameLoop loop {window.port()};
    FrameSteps steps;
    std::vector<std::string> log;
    std::vector<float> inputTimes;
    std::vector<float> renderTimes;
};

TEST_F(FrameLoopFixture, OneFrameInOrderWithTheFirstFramesTimes)
{
    window.clock = 2.5f; // the load
    loop.runOnce(nullptr, steps);
    window.clock = 2.75f;
    loop.runOnce(nullptr, steps);
    EXPECT_EQ(log, (std::vector<std::string> {"input", "render 1024x600 after 0 swaps", "ended after 1 polls", "input",
                       "render 1024x600 after 1 swaps", "ended after 2 polls"}));
    // Each input step gets the time the render before it got: 0 on the first pass, then 2.5.
    // Render gets 2.5 - 0 and then 2.75 - 2.5.
    EXPECT_EQ(inputTimes, (std::vector<float> {0.0f, 2.5f})) << "input uses the previous frame's time";
    EXPECT_EQ(renderTimes, (std::vector<float> {2.5f, 0.25f})) << "the first frame carries the load";
    EXPECT_EQ(window.swaps, 2);
    EXPECT_TRUE(window.waits.empty());
}

struct DensityCase {
    const char* name;
    Extent window;
    Extent framebuffer;
};

const DensityCase densityCases[] = {
    {"OnePixelPerPoint", {800, 800}, {800, 800}},
    {"TwoPixelsPerPoint", {800, 600}, {1600, 1200}},
    {"FractionalScale", {1000, 700}, {1250, 875}},
};

class FrameLoopDensity : public FrameLoopFixture, public ::testing::WithParamInterface<DensityCase> {};

// On a high-density display a frame drawn at the window's size fills a corner of it.
TEST_P(FrameLoopDensity, RendersAtTheFramebufferSizeAndKeepsTheWindowSize)
{
    const DensityCase& c = GetParam();
    window.rect = WindowRect {10, 20, c.window.width, c.window.height};
    window.framebuffer = c.framebuffer;
    loop.runOnce(nullptr, steps);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "render " + std::to_string(c.framebuffer.width) + "x" + std::to_string(c.framebuffer.height) +
            " after 0 swaps");
    EXPECT_EQ(loop.framebufferWidth, c.framebuffer.width);
    EXPECT_EQ(loop.framebufferHeight, c.framebuffer.height);
    EXPECT_EQ(loop.windowWidth, c.window.width);
    EXPECT_EQ(loop.windowHeight, c.window.height);
}

INSTANTIATE_TEST_SUITE_P(Displays, FrameLoopDensity, ::testing::ValuesIn(densityCases),
    [](const auto& info) { return std::string(info.param.name); });

struct HiddenCase {
    const char* name;
    bool iconified;
    Extent framebuffer;
};

// The first case keeps a framebuffer of normal size, so the iconified flag alone must stop the
// drawing; the last two show that one zero dimension is enough without the flag.
const HiddenCase hiddenCases[] = {
    {"Iconified", true, {1024, 600}},
    {"IconifiedAndEmpty", true, {0, 0}},
    {"NoHeight", false, {1024, 0}},
    {"NoWidth", false, {0, 600}},
};

class FrameLoopHidden : public FrameLoopFixture, public ::testing::WithParamInterface<HiddenCase> {};

// Minimised, the viewer draws nothing and sleeps until the window system has something to say;
// when the window is back, the frame time covers the time away, so animation and playback
// continue from where real time has taken them.
TEST_P(FrameLoopHidden, DrawsNothingAndWaitsThenCarriesTheTimeAway)
{
    const HiddenCase& c = GetParam();
    window.clock = 1.0f;
    loop.runOnce(nullptr, steps);
    window.clock = 1.5f;
    loop.runOnce(nullptr, steps);
    ASSERT_EQ(window.swaps, 2);
    log.clear();

    window.iconified = c.iconified;
    window.framebuffer = c.framebuffer;
    // Each wait moves the scripted clock by its own length, so the 30 passes take no real time; at
    // 0.5 s or less each they add at most 15 s.
    for (int i = 0; i < 30; ++i)
        loop.runOnce(nullptr, steps);
    EXPECT_TRUE(log.empty()) << "no input, no render, no frame end";
    EXPECT_EQ(window.swaps, 2);
    EXPECT_EQ(window.polls, 2) << "the wait takes in the events";
    ASSERT_EQ(window.waits.size(), 30u);
    for (double wait : window.waits) {
        EXPECT_GT(wait, 0.0);
        EXPECT_LE(wait, 0.5);
    }
    // 1.5 was the clock at the last drawn frame, so this is the sum of the waits, and the next
    // render must receive all of it.
    const float away = window.clock - 1.5f;
    EXPECT_GT(away, 0.0f);

    window.iconified = false;
    // With no value of its own the framebuffer follows the window's rect again, 1024x600.
    window.framebuffer.reset();
    loop.runOnce(nullptr, steps);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(inputTimes.back(), 0.5f) << "input still uses the last drawn frame's time";
    EXPECT_FLOAT_EQ(renderTimes.back(), away);
    EXPECT_EQ(window.swaps, 3);
}

INSTANTIATE_TEST_SUITE_P(Windows, FrameLoopHidden, ::testing::ValuesIn(hiddenCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
