#pragma once

struct CaptureOptions;

// One frame of the viewer taken apart pass by pass into options.passesDir: after the sun's
// shadow pass its depth map, after the lamp's the six faces of its cube map (grey, see
// DepthImage.h), then the window after the lit objects, after the terrain and after the sky
// (PNG, the options' size), and "passes.txt" with each pass's time, draws and triangles. The
// frame is the first one (the camera's start, or the first pose of a flight given with --path),
// drawn after a warm-up of the same picture with both shadow maps redrawn whole, so the times
// are not the driver's first-use work and the shadow passes draw everything. Needs the current
// context of a window at least the options' size. Returns the tool's exit status
// (addRefusedStatus when all was written but a file to add was refused).
int writePassByPass(const CaptureOptions& options);
