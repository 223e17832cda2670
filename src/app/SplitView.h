#pragma once

#include "render/DebugView.h"
#include "render/TechniqueSettings.h"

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
