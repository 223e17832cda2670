/*
 * Decides how much time passes per frame; unpausing cancels a step still pending.
 */
#include "animation/AnimationClock.h"

#include <algorithm>
#include <cmath>

float AnimationClock::advance(float deltaTime)
{
    if (isPaused) {
        const bool step = stepRequested;
        stepRequested = false;
        // The step is not scaled, so it moves the characters even at speed 0.
        return step ? stepSeconds : 0.0f;
    }
    return deltaTime * speedFactor;
}

void AnimationClock::setPaused(bool pause)
{
    isPaused = pause;
    if (!pause)
        stepRequested = false;
}

void AnimationClock::requestStep()
{
    if (isPaused)
        stepRequested = true;
}

void AnimationClock::setSpeed(float factor)
{
    if (std::isfinite(factor))
        speedFactor = std::clamp(factor, minSpeed, maxSpeed);
}
