#pragma once

#include "camera/CameraPose.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

class LineReports;

// The text form of a camera path: one pose per line, seven numbers in the order
// time, x, y, z, yaw, pitch, fov (degrees).

// Farthest a recorded position may lie from the origin along any axis. The town's world is about a
// thousand units across; a pose a hundred worlds away can only come from a damaged or hostile
// file, and flying there leaves nothing on screen and no way back.
constexpr float maxPathCoordinate = 100000.0f;

// Largest camera path file read. A ten-minute flight at 60 poses a second is about 3 MB; the
// recorder writes two a second.
constexpr std::size_t maxPathFileBytes = 16 * 1024 * 1024;

// Reads the seven numbers of one line, whitespace-separated; anything after the seventh is
// ignored. Returns false, leaving pose untouched, when fewer than seven finite numbers can be read
// or the position lies beyond maxPathCoordinate on any axis.
bool parseCameraPose(const std::string& line, CameraPose& pose);

// Writes one line with the stream's current float formatting, ended by '\n'.
void writeCameraPose(std::ostream& out, const CameraPose& pose);

// The poses of a whole path file's text, in file order. Lines are split at '\n' (a final newline
// ends the last line rather than starting an empty one) and may end in "\r\n"; each line that is
// not a pose goes to reports as "Error reading camera pose from line: " and its text.
std::vector<CameraPose> parseCameraPath(const std::string& text, LineReports& reports);

// A line read from a file that may have Windows line ends, without its trailing carriage return.
std::string withoutCarriageReturn(const std::string& line);
