#pragma once

#include <string>
#include <vector>

// What a flight rendered to video needs before any GL work: how many frames, and how the
// encoder is started. Kept free of GL and of process handling so it can be tested directly.
namespace video {

// Smallest width and height of a video: the encoder's 4:2:0 format keeps one colour sample for
// each 2 x 2 block of pixels, so a side of one pixel leaves it nothing to encode.
constexpr int minSide = 2;

// Longest flight rendered to video; a hand-edited time stamp far in the future would otherwise
// ask for billions of frames.
constexpr double maxFlightSeconds = 10.0 * 3600.0;

// Frames at 1/fps from the first time stamp to the last, both included (the last frame holds the
// final pose when the duration is not a whole number of steps). A flight of one sample, or whose
// stamps do not grow, is one frame. Returns 0 for a duration beyond maxFlightSeconds or a
// non-finite one.
int frameCount(double firstTime, double lastTime, int fps);

// The file written while encoding, beside the final one, renamed to it once complete.
std::string temporaryPath(const std::string& outputPath);

// ffmpeg's arguments (program name first): raw RGB frames of width x height, top row first, on
// standard input at fps; H.264 in yuv420p in an MP4 at outputPath. yuv420p needs even sizes,
// so an odd width or height loses its last column or row.
std::vector<std::string> encoderArguments(int width, int height, int fps, const std::string& outputPath);

} // namespace video
