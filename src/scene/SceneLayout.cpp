/*
 * Writes the scene's object placements as text, one per line, and reads them back. Town objects
 * use a bare name and nine numbers; objects from files use a keyword with a quoted path and name
 * before the same numbers. Formatting and parsing mirror each other, so a change to field order,
 * quoting or number format must be made on both sides. Applying a layout goes line by line: plain
 * lines change matching objects at once, while keyword lines are checked and returned for the
 * caller to load. A bad line is reported and the rest still apply.
 */
#include "scene/SceneLayout.h"

#include "scene/ObjectTransform.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

namespace layout {
namespace {

// Nine significant digits read back as the same float.
std::string number(float value)
{
    // The longest finite results, such as -1.17549435e-38, take 15 characters, so the buffer has
    // room to spare.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

bool readNumber(std::istringstream& in, float& value)
{
    std::string word;
    if (!(in >> word))
        return false;
    const char* begin = word.c_str();
    char* end = nullptr;
    value = std::strtof(begin, &end);
    // The whole word must be consumed: 1.5x stops at the x and fails. Words such as nan and inf do
    // pass here, and readPlacementNumbers turns them down.
    return end != begin && *end == '\0';
}

std::string placementNumbers(const Placement& placement)
{
    std::string text;
    // Each number brings its own leading space, so the text can follow a name directly. The order
    // must match the fields in readPlacementNumbers.
    for (const glm::vec3* vector : {&placement.position, &placement.rotation, &placement.scale})
        for (int i = 0; i < 3; ++i)
            text += ' ' + number((*vector)[i]);
    return text;
}

// The nine numbers after the name, and nothing after them, into read.
bool readPlacementNumbers(std::istringstream& in, Placement& read, std::string& reason)
{
    static const char* const fields[9] = {"x", "y", "z", "rotation x", "rotation y", "rotation z", "scale x",
        "scale y", "scale z"};
    float values[9];
    for (int i = 0; i < 9; ++i) {
        if (!readNumber(in, values[i])) {
            reason = std::string("no number for ") + fields[i];
            return false;
        }
        // The finite test is needed as well as the limit, because a comparison with NaN is false
        // and would let it through.
        if (!std::isfinite(values[i]) || std::fabs(values[i]) > maxMagnitude) {
            reason = std::string(fields[i]) + " out of range";
            return false;
        }
        // Indices 6 to 8 are the scale. The magnitude is tested, so a negative scale is accepted
        // while one near zero is not.
        if (i >= 6 && std::fabs(values[i]) < minScale) {
            reason = std::string(fields[i]) + " too small";
            return false;
        }
    }
    // Anything after the ninth number is an error, so a remark cannot follow a placement on its
    // line.
    std::string extra;
    if (in >> extra) {
        reason = "unexpected text after the scale: " + extra;
        return false;
    }
    // Stored only after every check has passed, so a failure leaves read as it was.
    read.position = glm::vec3(values[0], values[1], values[2]);
    read.rotation = glm::vec3(values[3], values[4], values[5]);
    read.scale = glm::vec3(values[6], values[7], values[8]);
    return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The quoted field that starts after blanks at `at`; at is left after its closing quote.
bool readQuoted(const std::string& line, std::size_t& at, const char* what, std::string& text, std::string& reason)
{
    while (at < line.size() && isBlank(line[at]))
        ++at;
    if (at == line.size() || line[at] != '"') {
        reason = std::string("no ") + what + " in double quotes";
        return false;
    }
    text.clear();
    for (++at; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"')
            break;
        if (c != '\\') {
            text += c;
            continue;
        }
        // A backslash at the very end of the line leaves at equal to the size, which the check
        // below reports as a missing closing quote.
        if (++at == line.size())
            break;
        const char escaped = line[at];
        if (escaped == '\\' || escaped == '"') {
            text += escaped;
        } else if (escaped == 'n') {
            text += '\n';
        } else {
            reason = std::string("unknown escape \\") + escaped + " in the " + what;
            return false;
        }
    }
    if (at == line.size()) {
        reason = std::string("no closing quote after the ") + what;
        return false;
    }
    ++at;
    // Fields must be separated by a blank: "a""b" is refused here instead of being read as two
    // fields.
    if (at < line.size() && !isBlank(line[at])) {
        reason = std::string("text right after the closing quote of the ") + what;
        return false;
    }
    if (text.empty()) {
        reason = std::string("empty ") + what;
        return false;
    }
    return true;
}

// A "+model" line: the keyword as its first word.
bool isKeptLine(const std::string& line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line.compare(first, std::char_traits<char>::length(keptModelKeyword),
                                           keptModelKeyword) != 0)
        return false;
    const std::size_t after = first + std::char_traits<char>::length(keptModelKeyword);
    // A longer word that merely begins with the keyword is not a match, and applyLayout then reads
    // it as an object name.
    return after == line.size() || isBlank(line[after]);
}

// Said once, where the first kept line is, so a town-only file is what it always was.
void tellKeptLine(std::string& text, bool& told)
{
    // The flag belongs to the caller and spans both of layoutText's loops, so the explanation
    // appears once whichever loop needs it first.
    if (!told)
        text += std::string("# Added from a file: ") + keptModelKeyword +
            " \"path\" \"name\" x y z ... (in quotes \\\\ is a backslash, \\\" a quote, \\n a line break)\n";
    told = true;
}

} // namespace

// The name is written bare, and parseLine takes the first word as the name, so only a name without
// blanks reads back whole.
std::string formatLine(const Placement& placement)
{
    return placement.name + placementNumbers(placement);
}

bool parseLine(const std::string& line, Placement& placement, std::string& reason)
{
    std::istringstream in(line);
    Placement read;
    if (!(in >> read.name)) {
        reason = "no object name";
        return false;
    }
    if (!readPlacementNumbers(in, read, reason))
        return false;
    // The caller's placement changes only once the entire line has been accepted.
    placement = read;
    return true;
}

std::string quoteField(const std::string& text)
{
    std::string result = "\"";
    for (char c : text) {
        // A backslash or quote gets a backslash in front, so C:\x is written as "C:\\x". A line
        // break becomes the two characters \n, because applyLayout reads by line and a real break
        // would split the field.
        if (c == '\\' || c == '"')
            result += '\\';
        result += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return result + '"';
}

std::string formatKeptLine(const std::string& path, const Placement& placement)
{
    return std::string(keptModelKeyword) + ' ' + quoteField(path) + ' ' + quoteField(placement.name) +
        placementNumbers(placement);
}

bool parseKeptLine(const std::string& line, std::string& path, Placement& placement, std::string& reason)
{
    if (!isKeptLine(line)) {
        reason = std::string("no ") + keptModelKeyword + " at the start";
        return false;
    }
    // The check above has shown that only blanks come before the keyword, so the first match is
    // the right one. From here at moves through the line: each readQuoted leaves it after its
    // field, and the numbers start where the second one stops.
    std::size_t at = line.find(keptModelKeyword) + std::char_traits<char>::length(keptModelKeyword);
    std::string readPath;
    Placement read;
    if (!readQuoted(line, at, "file path", readPath, reason) || !readQuoted(line, at, "object name", read.name, reason))
        return false;
    std::istringstream in(line.substr(at));
    if (!readPlacementNumbers(in, read, reason))
        return false;
    path = readPath;
    placement = read;
    return true;
}

std::string layoutPath(const std::string& sourcePath, const std::string& workingDirectory)
{
    namespace fs = std::filesystem;
    // The path work is lexical: the disk is not consulted, so the file need not exist and links
    // are not resolved.
    fs::path base = fs::path(workingDirectory).lexically_normal();
    // Without a working directory to lean on, the path stays as the user gave it.
    if (base.empty() || base.is_relative())
        return sourcePath;
    if (!base.has_filename() && base.has_relative_path())
        base = base.parent_path(); // "/home/me/" as "/home/me"
    fs::path full(sourcePath);
    if (full.is_relative())
        full = base / full;
    full = full.lexically_normal();
    const fs::path relative = full.lexically_relative(base);
    // Under /home/me, the file /home/me/models/a.obj is stored as models/a.obj, while
    // /home/you/b.obj would begin with ".." and keeps its full path. The result is empty when no
    // relative path exists, as between two drives, and that test must come first because the last
    // one reads the first element.
    if (relative.empty() || relative == "." || *relative.begin() == "..")
        return full.string();
    return relative.string();
}

std::string layoutText(const std::vector<SceneObject>& objects, const std::string& workingDirectory,
    const std::vector<std::string>& keptLines)
{
    std::string text = "# Eldvarra scene layout: name x y z rotation_x rotation_y rotation_z scale_x scale_y scale_z\n";
    bool keptLineTold = false;
    for (const SceneObject& object : objects) {
        // Reading finds objects by name, so one without a name could not be matched again.
        if (object.name.empty())
            continue;
        Placement placement;
        placement.name = object.name;
        placement.position = object.position;
        placement.rotation = object.rotation;
        placement.scale = object.scale;
        if (object.sourcePath.empty()) {
            text += formatLine(placement) + '\n';
            continue;
        }
        tellKeptLine(text, keptLineTold);
        text += formatKeptLine(layoutPath(object.sourcePath, workingDirectory), placement) + '\n';
    }
    // These lines go out unchanged and after the objects. If one repeats an object's name, the
    // object's line comes first and wins when the file is read.
    for (const std::string& line : keptLines) {
        tellKeptLine(text, keptLineTold);
        text += line + '\n';
    }
    return text;
}

std::string workingDirectory()
{
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::current_path(error);
    // An empty result makes layoutPath leave the paths as they are instead of failing the save.
    return error ? std::string() : directory.string();
}

std::string layoutText(const std::vector<SceneObject>& objects, const std::vector<std::string>& keptLines)
{
    return layoutText(objects, workingDirectory(), keptLines);
}

ApplyResult applyLayout(std::istream& in, std::vector<SceneObject>& objects, const FileCheck& checkFile)
{
    ApplyResult result;
    // Plain and keyword lines share this set, so a name can be placed once across both kinds.
    std::set<std::string> seen;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the numbers in the problems match the file.
        ++lineNumber;
        // A file with Windows line ends keeps a carriage return when lines are split at the line
        // feed alone.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        Placement placement;
        std::string reason;
        if (isKeptLine(line)) {
            KeptModel kept;
            kept.lineNumber = lineNumber;
            bool usable = parseKeptLine(line, kept.path, kept.placement, reason);
            if (usable && checkFile) {
                reason = checkFile(kept.path);
                usable = reason.empty();
                // The file may be back later (a drive plugged in again): the line stays.
                if (!usable)
                    result.held.push_back({line, kept.placement.name});
            }
            // A line whose file check failed is listed both as held and as a problem. Its name is
            // not added to seen, so a later line may still place it.
            if (!usable)
                result.problems.push_back({lineNumber, reason, line});
            else if (!seen.insert(kept.placement.name).second)
                result.problems.push_back(
                    {lineNumber, quoteField(kept.placement.name) + " is placed by an earlier line", line});
            else
                result.keptModels.push_back(kept);
            continue;
        }
        if (!parseLine(line, placement, reason)) {
            result.problems.push_back({lineNumber, reason, line});
            continue;
        }
        SceneObject* target = nullptr;
        // The search does not stop at a match, so of several objects with one name the last is
        // moved.
        for (SceneObject& object : objects)
            if (object.name == placement.name)
                target = &object;
        if (target == nullptr) {
            result.problems.push_back({lineNumber, "no object named " + placement.name, line});
            continue;
        }
        // Claimed only after the object is found, so a line that failed earlier does not use up
        // its name. The first good line wins, and a repeat changes nothing.
        if (!seen.insert(placement.name).second) {
            result.problems.push_back({lineNumber, placement.name + " is placed by an earlier line", line});
            continue;
        }
        target->position = placement.position;
        target->rotation = placement.rotation;
        target->scale = placement.scale;
        // The stored matrix does not follow the three fields by itself, so it is rebuilt with
        // them; picking and boxes read the matrix.
        target->modelMatrix = composeObjectMatrix(placement.position, placement.scale, placement.rotation);
        ++result.applied;
    }
    return result;
}

} // namespace layout
