#pragma once

#include "model/SceneObject.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <vector>

// The saved placement of the scene's objects, "sceneLayout.txt": one object a line,
//   name x y z rotation_x rotation_y rotation_z scale_x scale_y scale_z
// with the world position, the rotation in degrees and the scale, each number written with
// enough digits to read back as the same float. Lines starting with '#' and blank lines are
// ignored. GL-free: the scene applies what is read.
//
// An object the user added from a model file of their own is kept on a line of its own kind:
//   +model "PATH" "NAME" x y z rotation_x rotation_y rotation_z scale_x scale_y scale_z
// "+model" can be no town object's name. PATH and NAME are always written in double quotes;
// inside them a backslash is written \\, a double quote \" and a line break \n, and every other
// character, spaces and tabs included, stands as it is. PATH is relative to the working
// directory when the file lies inside it, else absolute. A town-only layout has no such line and
// reads and writes as it always has.
namespace layout {

constexpr const char* fileName = "sceneLayout.txt";
// The most objects from files the viewer keeps in a layout (it holds no more in the town).
constexpr std::size_t maxKeptModels = 1000;
// The longest "+model" line the viewer writes: the keyword, a path of up to the system's 4096
// bytes and an object name of up to a 255-byte file name and "#NNNNN", each with every byte
// escaped and in quotes, and nine numbers of at most 15 characters, each after a blank.
constexpr std::size_t maxPathBytes = 4096;
constexpr std::size_t maxKeptNameBytes = 255 + 6;
constexpr std::size_t maxKeptLineBytes = 6 + 1 + (2 * maxPathBytes + 2) + 1 + (2 * maxKeptNameBytes + 2) + 9 * 16 + 1;
// The town's thirteen lines and the comments take under 2 KB.
constexpr std::size_t maxTownBytes = 4 * 1024;
// Largest layout file read: what the viewer writes at most, the town and maxKeptModels of the
// longest kept lines (about 8.5 MB); a file beyond this is damaged or not a layout at all. The
// save refuses to write more, so every file it writes reads back.
constexpr std::size_t maxFileBytes = maxTownBytes + maxKeptModels * maxKeptLineBytes;
// Where the save sets aside a layout that was refused at start before it writes a new one.
constexpr const char* refusedSuffix = ".refused";
// Coordinates and scales beyond this, and scales nearer zero than minScale, come only from a
// damaged file; an object there would be lost from view or collapse to nothing.
constexpr float maxMagnitude = 100000.0f;
constexpr float minScale = 1e-4f;
constexpr const char* keptModelKeyword = "+model";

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

// A user's object: the file it came from (as written in the layout) and its placement.
std::string formatKeptLine(const std::string& path, const Placement& placement);
// text in double quotes, with the escapes above: also how reports name a path or a kept name.
std::string quoteField(const std::string& text);
// Reads one "+model" line; false with the reason when the keyword, a quoted field or a number is
// missing or malformed.
bool parseKeptLine(const std::string& line, std::string& path, Placement& placement, std::string& reason);

// sourcePath as the layout writes it: relative to workingDirectory (absolute) when the file lies
// inside it, else absolute. Worked out on the names alone; links are not followed.
std::string layoutPath(const std::string& sourcePath, const std::string& workingDirectory);

// The whole file for these objects, in their order (objects without a name are left out): the
// user's objects (a sourcePath) on "+model" lines with paths as layoutPath gives them; then
// keptLines as they are (kept objects not in the town now: still loading, or their file gone).
std::string layoutText(const std::vector<SceneObject>& objects, const std::string& workingDirectory,
    const std::vector<std::string>& keptLines = {});
// The same for the process's working directory.
std::string layoutText(const std::vector<SceneObject>& objects, const std::vector<std::string>& keptLines = {});
// The process's working directory, or "" when it cannot be had.
std::string workingDirectory();

struct Problem {
    int lineNumber;
    std::string reason;
    std::string line;
};

// A user's object the layout keeps, for the caller to load from its file and place.
struct KeptModel {
    std::string path;    // as written: relative to the working directory, or absolute
    Placement placement; // its name and where it stands
    int lineNumber = 0;
};

// A kept line whose file cannot be used now, to be written again as it was.
struct HeldLine {
    std::string line;
    std::string name;
};

struct ApplyResult {
    int applied = 0;
    std::vector<Problem> problems;
    std::vector<KeptModel> keptModels; // in the order of their lines
    std::vector<HeldLine> held;        // kept lines turned down by checkFile, also among problems
};

// Applies every readable town line to the object of its name: position, rotation and scale, with
// the matrix rebuilt from them, and gathers the "+model" lines. A line that cannot be read, names
// no object, uses a name an earlier line used or (with checkFile) keeps a model whose file cannot
// be used is reported and changes nothing.
using FileCheck = std::function<std::string(const std::string& path)>; // why not, or "" when usable
ApplyResult applyLayout(std::istream& in, std::vector<SceneObject>& objects, const FileCheck& checkFile = nullptr);

} // namespace layout

namespace layout {

// F5: writes the layout of these objects and the kept lines of objects not in the town (see
// layoutText) to path in one step (see replaceFileContents) and prints where it went, or why it
// could not be written (standard error). A text over maxFileBytes is not written. With
// setAsideRefused, the file now at path (one refused at start) is first renamed to path +
// refusedSuffix, said in one line; when that fails nothing is written. True when saved.
bool save(const std::vector<SceneObject>& objects, const std::string& path,
    const std::vector<std::string>& keptLines = {}, bool setAsideRefused = false);

struct RestoreResult {
    int placed = 0;                    // town objects placed
    std::vector<KeptModel> keptModels; // the user's objects whose files are there, to load and place
    std::vector<HeldLine> held;        // kept lines whose files are not there now
    bool refused = false;              // there was a file, and it could not be used at all
};

// At start-up, when path exists: applies it and prints how many objects it placed (and how many
// added objects it keeps for loading); each line that could not be used, or keeps an object whose
// file is gone, is reported on standard error as "path:line: reason: text" (the first ones, then
// how many more). A file that is not a regular file, is larger than maxFileBytes or cannot be
// read is refused with one line and changes nothing.
// Nothing placed and nothing kept when there is no file.
RestoreResult restore(std::vector<SceneObject>& objects, const std::string& path);

} // namespace layout
