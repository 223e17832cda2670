#include "scene/SceneLayout.h"

#include "common/AtomicFile.h"
#include "common/Console.h"

#include <fstream>

namespace layout {

bool save(const std::vector<SceneObject>& objects, const std::string& path)
{
    std::string error;
    if (!replaceFileContents(path, layoutText(objects), error)) {
        errLine("Failed to save the scene layout to ", path, ": ", error);
        return false;
    }
    outLine("Scene layout saved to ", path);
    return true;
}

int restore(std::vector<SceneObject>& objects, const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return 0;
    const ApplyResult result = applyLayout(file, objects);
    for (const Problem& problem : result.problems)
        errLine(path, ":", problem.lineNumber, ": ", problem.reason, ": ", problem.line);
    outLine("Scene layout restored from ", path, ": ", result.applied, result.applied == 1 ? " object placed" : " objects placed");
    return result.applied;
}

} // namespace layout
