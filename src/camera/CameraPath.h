#pragma once

#include "camera/CameraPose.h"

#include <ostream>
#include <string>

// The text form of a camera path: one pose per line, seven numbers in the order
// time, x, y, z, yaw, pitch, fov (degrees).

// Farthest a recorded position may lie from the origin along any axis. The town's world is about a
// thousand units across; a pose a hundred worlds away can only come from a damaged or hostile
// file, and flying there leaves nothing on screen and no way back.
constexpr float maxPathCoordinate = 100000.0f;

// Reads the seven numbers of one line, whitespace-separated; anything after the seventh is
// ignored. Returns false, leaving pose untouched, when fewer than seven finite numbers can be read
// or the position lies beyond maxPathCoordinate on any axis.
bool parseCameraPose(const std::string& line, CameraPose& pose);

// Writes one line with the stream's current float formatting, ended by '\n'.
void writeCameraPose(std::ostream& out, const CameraPose& pose);

// A line read from a file that may have Windows line ends, without its trailing carriage return.
std::string withoutCarriageReturn(const std::string& line);
