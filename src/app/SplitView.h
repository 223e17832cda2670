#pragma once

#include "render/DebugView.h"
#include "render/TechniqueSettings.h"

#include <string>
#include <vector>

// The split view: the window left of the divider shows the frame as the view state says, the
// part right of it the same frame with other settings or another debug view, each part exactly
// what a whole frame of its own shows there.
struct SplitView {
    bool on = false;
    // Where the divider stands, as a share of the window's width from its left edge.
    float divider = 0.5f;
    TechniqueSettings right;
    DebugChoice rightDebug;
};

// The window's columns of a split view: [0, lineBegin) show the left frame, [lineBegin, lineEnd)
// the divider line, [lineEnd, width) the right frame. The line is lineWidth pixels wide, centred
// on the divider's share of the width (a share outside [0, 1] stands at the nearer edge), and
// cut where it would leave the window.
struct SplitColumns {
    int lineBegin = 0;
    int lineEnd = 0;
};
constexpr int splitLineWidth = 2;
SplitColumns splitColumns(float divider, int width);

// Sets one setting from "NAME=VALUE"; false with the line that says why. The program's is
// applySettingAssignment.
using SettingAssigner = bool (*)(TechniqueSettings& settings, const std::string& assignment, std::string& refusal);

// The split view a comparison asks for: on, the divider in the middle, the right part drawn
// with the run's settings and debug choice changed by each assignment in turn ("view=VIEW"
// names the right part's debug view, any other goes to assign). False with the refusal of the
// first assignment refused, and split left as it was.
bool comparisonSplit(const TechniqueSettings& run, const DebugChoice& runDebug,
    const std::vector<std::string>& assignments, SettingAssigner assign, SplitView& split, std::string& refusal);
