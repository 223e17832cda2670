#pragma once

#include "CaptureOptions.h"

// Opens the hidden window, sets the town up and renders the options' frames through the
// viewer's frame, writing the PNG frames asked for and printing the machine, start-up, frame and
// pass figures as "name: value" lines (and into the CSV and JSON files asked for). The process
// status: 0, 1 without a window, 3 after a GL error, 4 when the last frame differs from the
// reference, 5 when the reference cannot be read or has another size, 6 when a figures file
// cannot be written, addRefusedStatus when all went well but a file to add was refused.
int runCapture(const CaptureOptions& options);
