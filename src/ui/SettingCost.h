#pragma once

#include "render/TechniqueSettings.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

// What a change of the technique settings costs a frame: the median frame time of the steady
// frames before it against that of the frames after it, once enough have been drawn. GL-free:
// the panel hands it the settings as its widgets left them and the frame times.
class SettingCost {
public:
    // Frames right after a change that are left out: the change may build a program variant or
    // redraw a shadow map whole, which says nothing about what it costs from then on.
    static constexpr int skippedFrames = 5;
    // Frames after the skipped ones whose median is the cost; as many steady frames before a
    // change give the median it is measured against.
    static constexpr int measuredFrames = 30;
    // Measured changes kept, newest last.
    static constexpr std::size_t keptResults = 4;

    struct Result {
        TechniqueSettings from;
        TechniqueSettings to;
        // NaN when no steady frame came before the change.
        double beforeMilliseconds = 0.0;
        double afterMilliseconds = 0.0;
    };

    // Once a panel frame, after its widgets. editing: one of them is still held (a slider
    // moving), so the settings are not settled and a change waits for its release. True when
    // a change is taken (the frame graph marks it). The first call only learns the settings.
    bool observe(const TechniqueSettings& settings, bool editing);
    // One frame's duration; a negative or non-finite one is left out.
    void addFrame(float milliseconds);

    // A change still waiting for its frames: the settings before it and now.
    bool measuring() const { return pending.has_value(); }
    const TechniqueSettings& measuringFrom() const { return pending->from; }
    const TechniqueSettings& measuringTo() const { return pending->to; }
    // Frames still to be drawn before the measured change is shown.
    int framesToGo() const;
    const std::deque<Result>& results() const { return measured; }

private:
    struct Pending {
        TechniqueSettings from;
        TechniqueSettings to;
        double beforeMilliseconds = 0.0;
        std::vector<double> after;
    };

    std::optional<TechniqueSettings> settled;
    bool moving = false;
    int skipLeft = 0;
    std::vector<double> steady; // the latest frames drawn with the settled settings
    std::optional<Pending> pending;
    std::deque<Result> measured;
};

// "NAME: OLD -> NEW" for each setting that differs, in the table's order, joined by ", "; past
// a few of them the rest are counted.
std::string settingChangeText(const TechniqueSettings& from, const TechniqueSettings& to);
// "frame BEFORE ms -> AFTER ms".
std::string settingCostFrames(const SettingCost::Result& result);
// "NAME: OLD -> NEW: frame BEFORE ms -> AFTER ms".
std::string settingCostLine(const SettingCost::Result& result);
