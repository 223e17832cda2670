#pragma once

#include "CaptureOptions.h"

// Opens the hidden window, sets the town up and renders the options' frames through the
// viewer's frame, writing the PNG frames asked for and printing the start-up, frame and pass
// figures as "name: value" lines. The process status: 0, 1 without a window, 3 after a GL
// error.
int runCapture(const CaptureOptions& options);
