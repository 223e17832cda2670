#pragma once

struct CaptureOptions;

// Renders the options' flight (pathFile) into the MP4 videoFile at a step of 1/fps, from the
// flight's first time stamp to its last, in a hidden window of the options' size. Returns the
// process's exit status: 0 with the video in place (addRefusedStatus when a file to add was
// refused), otherwise non-zero after one line on standard error and with no file left under the
// video's name.
int renderFlightVideo(const CaptureOptions& options);
