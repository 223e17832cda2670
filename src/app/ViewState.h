#pragma once

#include "animation/AnimationClock.h"
#include "common/RenderSwitches.h"

// What a frame reads from the user, beyond the camera: the render switches and the
// characters' clock. One value, made by the front end and handed to the frame; key actions,
// the panel and the capture tool's options edit it.
struct ViewState {
    RenderSwitches switches;
    AnimationClock animation;
};
