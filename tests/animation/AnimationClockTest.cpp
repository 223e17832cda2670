/*
 * Checks how the clock turns a frame's time into animation time: scaled by a limited speed, zero
 * while paused, or one fixed step on request. Each test makes its own clock, which starts running
 * at speed 1.
 */
#include "animation/AnimationClock.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(AnimationClock, RunningAtTheDefaultSpeedGivesTheFrameTimeItself)
{
    AnimationClock clock;
    for (const float dt : {0.0f, 0.016f, 0.3f, 12.5f, 1e-7f})
        EXPECT_EQ(clock.advance(dt), dt) << "bit for bit, so the viewer runs as before";
}

// factor goes into setSpeed and expectedSpeed is what speed() must then return. A finite factor
// out of range lands on a limit, while a non-finite one leaves the starting speed of 1.
struct SpeedCase {
    const char* name;
    float factor;
    float expectedSpeed;
};

const SpeedCase speedCases[] = {
    {"Half", 0.5f, 0.5f},
    {"Double", 2.0f, 2.0f},
    {"Stopped", 0.0f, 0.0f},
    {"TooFast", 50.0f, AnimationClock::maxSpeed},
    {"Backwards", -1.0f, AnimationClock::minSpeed},
    {"NotANumberKeepsTheOld", std::numeric_limits<float>::quiet_NaN(), 1.0f},
    {"InfinityKeepsTheOld", std::numeric_limits<float>::infinity(), 1.0f},
};

class AnimationClockSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(AnimationClockSpeed, ScalesTheFrameTimeByTheClampedFactor)
{
    AnimationClock clock;
    clock.setSpeed(GetParam().factor);
    EXPECT_EQ(clock.speed(), GetParam().expectedSpeed);
    EXPECT_FLOAT_EQ(clock.advance(0.2f), 0.2f * GetParam().expectedSpeed);
}

INSTANTIATE_TEST_SUITE_P(Factors, AnimationClockSpeed, ::testing::ValuesIn(speedCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimationClock, PausedGivesNothingAndAStepGivesOneFixedStepOnce)
{
    AnimationClock clock;
    clock.setSpeed(3.0f);
    clock.togglePause();
    ASSERT_TRUE(clock.paused());
    EXPECT_EQ(clock.advance(0.5f), 0.0f);
    clock.requestStep();
    clock.requestStep(); // asked twice before a frame: still one step
    EXPECT_TRUE(clock.stepPending());
    EXPECT_EQ(clock.advance(0.5f), AnimationClock::stepSeconds) << "neither the frame time nor the speed";
    // The advance before this one used up the step, so the clock stands still again.
    EXPECT_EQ(clock.advance(0.5f), 0.0f);
    // Pausing and stepping leave the speed at 3, so 0.5 s becomes 1.5 s after resuming.
    clock.togglePause();
    EXPECT_FLOAT_EQ(clock.advance(0.5f), 1.5f);
}

TEST(AnimationClock, AStepAskedWhileRunningIsNotKeptForLater)
{
    AnimationClock clock;
    // A running clock drops the request, so the pause below must not replay it.
    clock.requestStep();
    EXPECT_FALSE(clock.stepPending());
    clock.setPaused(true);
    EXPECT_EQ(clock.advance(0.1f), 0.0f);
    clock.requestStep();
    clock.setPaused(false);
    clock.setPaused(true);
    EXPECT_EQ(clock.advance(0.1f), 0.0f) << "resuming drops a step that was asked for";
}

} // namespace
