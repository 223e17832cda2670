#include "app/DividerDrag.h"

#include "app/SplitView.h"

#include <algorithm>
#include <cmath>

bool DividerDrag::press(const SplitView& split, double x, int width)
{
    held = false;
    if (!split.on || width <= 0 || !std::isfinite(x))
        return false;
    const double line = static_cast<double>(split.divider) * width;
    held = std::abs(x - line) <= grabDistance;
    return held;
}

bool DividerDrag::move(SplitView& split, double x, int width)
{
    // The split view turned off under the drag ends it.
    if (held && !split.on)
        held = false;
    // A minimised window has no width to share out.
    if (!held || width <= 0 || !std::isfinite(x))
        return false;
    const float share = static_cast<float>(x / width);
    split.divider = std::clamp(share, leftmost, rightmost);
    return true;
}
