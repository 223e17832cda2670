#pragma once

#include "model/SceneObject.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

// The saved placement of the scene's objects, "sceneLayout.txt": one object a line,
//   name x y z rotation_x rotation_y rotation_z scale_x scale_y scale_z
// with the world position, the rotation in degrees and the scale, each number written with
// enough digits to read back as the same float. Lines starting with '#' and blank lines are
// ignored. GL-free: the scene applies what is read.
namespace layout {

constexpr const char* fileName = "sceneLayout.txt";
// Largest layout file read: the town's thirteen objects take under 2 KB, and a file beyond this
// is damaged or not a layout at all.
constexpr std::size_t maxFileBytes = 64 * 1024;
// Coordinates and scales beyond this, and scales nearer zero than minScale, come only from a
// damaged file; an object there would be lost from view or collapse to nothing.
constexpr float maxMagnitude = 100000.0f;
constexpr float minScale = 1e-4f;

struct Placement {
    std::string name;
    glm::vec3 position {0.0f};
    glm::vec3 rotation {0.0f}; // degrees
    glm::vec3 scale {1.0f};
};

std::string formatLine(const Placement& placement);
// Reads one object line; false with the reason when a field is missing, not a number, not
// finite or out of range.
bool parseLine(const std::string& line, Placement& placement, std::string& reason);

// The whole file for these objects, in their order (objects without a name are left out).
std::string layoutText(const std::vector<SceneObject>& objects);

struct Problem {
    int lineNumber;
    std::string reason;
    std::string line;
};

struct ApplyResult {
    int applied = 0;
    std::vector<Problem> problems;
};

// Applies every readable line to the object of its name: position, rotation and scale, with
// the matrix rebuilt from them. A line that cannot be read, names no object or names one a
// second time is reported and changes nothing.
ApplyResult applyLayout(std::istream& in, std::vector<SceneObject>& objects);

} // namespace layout

namespace layout {

// F5: writes the layout of these objects to path in one step (see replaceFileContents) and
// prints where it went, or why it could not be written (standard error). True when saved.
bool save(const std::vector<SceneObject>& objects, const std::string& path);

// At start-up, when path exists: applies it and prints how many objects it placed; each line
// that could not be used is reported on standard error as "path:line: reason: text" (the first
// ones, then how many more). A file that is not a regular file, is larger than maxFileBytes or
// cannot be read is refused with one line and changes nothing.
// Returns the number of objects placed (0 when there is no file).
int restore(std::vector<SceneObject>& objects, const std::string& path);

} // namespace layout
