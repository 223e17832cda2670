#pragma once

#include "animation/AnimationClock.h"
#include "common/RenderSwitches.h"
#include "app/SplitView.h"
#include "render/DebugView.h"
#include "render/TechniqueSettings.h"

// What a frame reads from the user, beyond the camera: the render switches, the characters'
// clock and the debug view with its overlays. One value, made by the front end and handed to
// the frame; key actions, the panel and the capture tool's options edit it.
struct ViewState {
    RenderSwitches switches;
    AnimationClock animation;
    DebugChoice debug;
    // The techniques' parameters the frame is drawn with.
    TechniqueSettings techniques;
    SplitView split;
};
