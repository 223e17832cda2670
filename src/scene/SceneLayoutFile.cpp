#include "scene/SceneLayout.h"

#include "common/AtomicFile.h"
#include "common/Console.h"
#include "common/InputFile.h"
#include "common/LineReports.h"

#include <iostream>
#include <sstream>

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
    const InputFile file = readInputFile(path, maxFileBytes);
    // No file is the usual case: the town as it was built.
    if (file.missing())
        return 0;
    if (!file.read()) {
        errLine("Failed to read the scene layout from ", path, ": ", file.reason);
        return 0;
    }
    std::istringstream text(file.text);
    const ApplyResult result = applyLayout(text, objects);
    LineReports reports(std::cerr, path);
    for (const Problem& problem : result.problems)
        reports.report(path + ":" + std::to_string(problem.lineNumber) + ": " + problem.reason + ": " + problem.line);
    reports.finish();
    outLine("Scene layout restored from ", path, ": ", result.applied, result.applied == 1 ? " object placed" : " objects placed");
    return result.applied;
}

} // namespace layout
