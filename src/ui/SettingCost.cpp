/*
 * Measures what a settings change costs by comparing two medians of frame times. observe takes a
 * change once no widget is held, and addFrame then drops the skipped frames, gathers the measured
 * ones and stores the result. Between changes addFrame keeps a sliding window of steady frames,
 * which supplies the "before" median. The text functions at the end turn settings and results into
 * lines to show.
 */
#include "ui/SettingCost.h"

#include "common/FrameStatistics.h"
#include "render/TechniqueSettingTable.h"
#include "render/TechniqueSettingText.h"

#include <cmath>
#include <cstdio>

bool SettingCost::observe(const TechniqueSettings& settings, bool editing)
{
    if (!settled) {
        settled = settings;
        return false;
    }
    if (settings == *settled) {
        // Held and brought back where it was: whatever the way there built or redrew is still
        // in the next frames.
        if (moving)
            skipLeft = skippedFrames;
        moving = false;
        return false;
    }
    if (editing) {
        moving = true;
        return false;
    }
    moving = false;
    skipLeft = skippedFrames;
    // With A to B still being measured, a change to C makes it A to C and starts its frames anew.
    // A change back to A leaves nothing to measure, and the steady frames, also drawn with A, stay
    // valid.
    if (pending) {
        // A change before the last one settled: measured together, against the frames before
        // the first.
        pending->to = settings;
        pending->after.clear();
        if (pending->from == settings)
            pending.reset();
    } else {
        Pending change;
        change.from = *settled;
        change.to = settings;
        change.beforeMilliseconds = steady.empty() ? std::nan("") : median(steady);
        pending = change;
    }
    settled = settings;
    return true;
}

void SettingCost::addFrame(float milliseconds)
{
    if (!std::isfinite(milliseconds) || milliseconds < 0.0f)
        return;
    // Frames drawn while a widget is held belong to neither side.
    if (moving)
        return;
    if (skipLeft > 0) {
        --skipLeft;
        return;
    }
    if (!pending) {
        steady.push_back(milliseconds);
        // At the 31st steady frame the oldest goes, so the median follows the latest 30.
        if (steady.size() > static_cast<std::size_t>(measuredFrames))
            steady.erase(steady.begin());
        return;
    }
    pending->after.push_back(milliseconds);
    if (pending->after.size() < static_cast<std::size_t>(measuredFrames))
        return;
    measured.push_back(Result {pending->from, pending->to, pending->beforeMilliseconds, median(pending->after)});
    if (measured.size() > keptResults)
        measured.pop_front();
    // The frames after the change are the steady frames of the settings it left.
    steady = pending->after;
    pending.reset();
}

int SettingCost::framesToGo() const
{
    if (!pending)
        return 0;
    // Right after a change this is 5 + 30 - 0 = 35. Skipped frames lower the first term, measured
    // ones the last.
    return skipLeft + measuredFrames - static_cast<int>(pending->after.size());
}

std::string settingChangeText(const TechniqueSettings& from, const TechniqueSettings& to)
{
    constexpr int spelledOut = 3;
    std::string text;
    int changed = 0;
    for (const TechniqueSettingInfo& info : techniqueSettingTable()) {
        if (sameSettingValue(info, from, to))
            continue;
        ++changed;
        // Differences past the third are still counted: five changes spell out three and end in "
        // and 2 more".
        if (changed > spelledOut)
            continue;
        if (!text.empty())
            text += ", ";
        text += std::string(info.name) + ": " + settingValueText(info, from) + " -> " + settingValueText(info, to);
    }
    if (changed > spelledOut)
        text += " and " + std::to_string(changed - spelledOut) + " more";
    return text;
}

namespace {

std::string milliseconds(double value)
{
    // NaN stands for a change that had no steady frame before it.
    if (std::isnan(value))
        return "?";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

std::string settingCostFrames(const SettingCost::Result& result)
{
    return "frame " + milliseconds(result.beforeMilliseconds) + " ms -> " + milliseconds(result.afterMilliseconds) + " ms";
}

std::string settingCostLine(const SettingCost::Result& result)
{
    return settingChangeText(result.from, result.to) + ": " + settingCostFrames(result);
}
