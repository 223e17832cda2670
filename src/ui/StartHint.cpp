/*
 * Turns the seconds shown into an opacity that holds, then falls linearly to zero.
 */
#include "ui/StartHint.h"

#include <cmath>

float StartHint::opacity(float secondsShown) const
{
    if (dismissed || !std::isfinite(secondsShown))
        return 0.0f;
    if (secondsShown <= holdSeconds)
        return 1.0f;
    // At 7 s this is 1 - (7 - 6) / 2 = 0.5.
    const float left = 1.0f - (secondsShown - holdSeconds) / fadeSeconds;
    return left > 0.0f ? left : 0.0f;
}
