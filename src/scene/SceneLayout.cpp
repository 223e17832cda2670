#include "scene/SceneLayout.h"

#include "scene/ObjectTransform.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

namespace layout {
namespace {

// Nine significant digits read back as the same float.
std::string number(float value)
{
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
    return end != begin && *end == '\0';
}

} // namespace

std::string formatLine(const Placement& placement)
{
    std::string line = placement.name;
    for (const glm::vec3* vector : {&placement.position, &placement.rotation, &placement.scale})
        for (int i = 0; i < 3; ++i)
            line += ' ' + number((*vector)[i]);
    return line;
}

bool parseLine(const std::string& line, Placement& placement, std::string& reason)
{
    std::istringstream in(line);
    Placement read;
    if (!(in >> read.name)) {
        reason = "no object name";
        return false;
    }
    static const char* const fields[9] = {"x", "y", "z", "rotation x", "rotation y", "rotation z", "scale x",
        "scale y", "scale z"};
    float values[9];
    for (int i = 0; i < 9; ++i) {
        if (!readNumber(in, values[i])) {
            reason = std::string("no number for ") + fields[i];
            return false;
        }
        if (!std::isfinite(values[i]) || std::fabs(values[i]) > maxMagnitude) {
            reason = std::string(fields[i]) + " out of range";
            return false;
        }
        if (i >= 6 && std::fabs(values[i]) < minScale) {
            reason = std::string(fields[i]) + " too small";
            return false;
        }
    }
    std::string extra;
    if (in >> extra) {
        reason = "unexpected text after the scale: " + extra;
        return false;
    }
    read.position = glm::vec3(values[0], values[1], values[2]);
    read.rotation = glm::vec3(values[3], values[4], values[5]);
    read.scale = glm::vec3(values[6], values[7], values[8]);
    placement = read;
    return true;
}

std::string layoutText(const std::vector<SceneObject>& objects)
{
    std::string text = "# Eldvarra scene layout: name x y z rotation_x rotation_y rotation_z scale_x scale_y scale_z\n";
    for (const SceneObject& object : objects) {
        if (object.name.empty())
            continue;
        Placement placement;
        placement.name = object.name;
        placement.position = object.position;
        placement.rotation = object.rotation;
        placement.scale = object.scale;
        text += formatLine(placement) + '\n';
    }
    return text;
}

ApplyResult applyLayout(std::istream& in, std::vector<SceneObject>& objects)
{
    ApplyResult result;
    std::set<std::string> seen;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        Placement placement;
        std::string reason;
        if (!parseLine(line, placement, reason)) {
            result.problems.push_back({lineNumber, reason, line});
            continue;
        }
        SceneObject* target = nullptr;
        for (SceneObject& object : objects)
            if (object.name == placement.name)
                target = &object;
        if (target == nullptr) {
            result.problems.push_back({lineNumber, "no object named " + placement.name, line});
            continue;
        }
        if (!seen.insert(placement.name).second) {
            result.problems.push_back({lineNumber, placement.name + " is placed by an earlier line", line});
            continue;
        }
        target->position = placement.position;
        target->rotation = placement.rotation;
        target->scale = placement.scale;
        target->modelMatrix = composeObjectMatrix(placement.position, placement.scale, placement.rotation);
        ++result.applied;
    }
    return result;
}

} // namespace layout
