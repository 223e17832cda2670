// Feeds arbitrary bytes to the layout reader as the content of sceneLayout.txt, through the same
// file reading and reports as at start-up, with the town's objects to place and the user's
// objects ("+model" lines) to keep.
#include "FuzzCheck.h"
#include "scene/ObjectTransform.h"
#include "scene/SceneLayout.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<SceneObject> town()
{
    static const char* const names[] = {"backpack", "house1", "house2", "house3", "small_building", "tower",
        "pavement", "guard", "girl", "street_light", "sign", "well", "water"};
    std::vector<SceneObject> objects;
    for (const char* name : names) {
        SceneObject object;
        object.name = name;
        object.modelMatrix = composeObjectMatrix(object.position, object.scale, object.rotation);
        objects.push_back(object);
    }
    objects.emplace_back(); // an object without a name is never placed
    return objects;
}

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool withinWorld(const glm::vec3& v)
{
    return std::fabs(v.x) <= layout::maxMagnitude && std::fabs(v.y) <= layout::maxMagnitude &&
        std::fabs(v.z) <= layout::maxMagnitude;
}

size_t lineCount(const std::string& text)
{
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An in-memory file behind a fixed path, as in the settings target, so runs repeat.
    static const int fd = memfd_create("layout", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    std::vector<SceneObject> objects = town();
    const std::vector<SceneObject> before = objects;

    std::ostringstream out;
    std::ostringstream err;
    std::streambuf* const oldOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* const oldErr = std::cerr.rdbuf(err.rdbuf());
    const layout::RestoreResult restored = layout::restore(objects, path);
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    const int placed = restored.placed;

    FUZZ_REQUIRE(placed >= 0 && placed <= 13);
    // Twenty bad lines one by one, then one line for the rest, or one line refusing the file.
    FUZZ_REQUIRE(lineCount(err.str()) <= 21);
    FUZZ_REQUIRE(lineCount(out.str()) <= 1);
    if (size > layout::maxFileBytes)
        FUZZ_REQUIRE(placed == 0 && restored.keptModels.empty() && lineCount(err.str()) == 1);
    std::set<std::string> keptNames;
    int lastLine = 0;
    for (const layout::KeptModel& kept : restored.keptModels) {
        const layout::Placement& p = kept.placement;
        FUZZ_REQUIRE(!kept.path.empty() && !p.name.empty() && keptNames.insert(p.name).second);
        FUZZ_REQUIRE(kept.lineNumber > lastLine);
        lastLine = kept.lineNumber;
        FUZZ_REQUIRE(finite(p.position) && finite(p.rotation) && finite(p.scale));
        FUZZ_REQUIRE(withinWorld(p.position) && withinWorld(p.rotation) && withinWorld(p.scale));
        for (int axis = 0; axis < 3; ++axis)
            FUZZ_REQUIRE(std::fabs(p.scale[axis]) >= layout::minScale);
        // What is kept writes back to a line that reads as the same.
        std::string pathAgain;
        layout::Placement again;
        std::string reason;
        FUZZ_REQUIRE(layout::parseKeptLine(layout::formatKeptLine(kept.path, p), pathAgain, again, reason));
        FUZZ_REQUIRE(pathAgain == kept.path && again.name == p.name && again.position == p.position &&
            again.rotation == p.rotation && again.scale == p.scale);
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    FUZZ_REQUIRE(static_cast<size_t>(lastLine) <= lineCount(text) + 1);
    int moved = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        const SceneObject& object = objects[i];
        FUZZ_REQUIRE(finite(object.position) && finite(object.rotation) && finite(object.scale));
        FUZZ_REQUIRE(withinWorld(object.position) && withinWorld(object.rotation) && withinWorld(object.scale));
        for (int axis = 0; axis < 3; ++axis)
            FUZZ_REQUIRE(std::fabs(object.scale[axis]) >= layout::minScale);
        const bool changed = object.position != before[i].position || object.rotation != before[i].rotation ||
            object.scale != before[i].scale;
        moved += changed;
        if (changed)
            FUZZ_REQUIRE(object.modelMatrix == composeObjectMatrix(object.position, object.scale, object.rotation));
    }
    FUZZ_REQUIRE(moved <= placed);
    FUZZ_REQUIRE(before.back().position == objects.back().position);
    return 0;
}
