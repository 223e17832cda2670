#include "scene/SceneLayout.h"

#include "common/AtomicFile.h"
#include "common/Console.h"
#include "common/InputFile.h"
#include "common/LineReports.h"

#include <filesystem>
#include <iostream>
#include <sstream>

namespace layout {
namespace {

// Why a kept model cannot be loaded from its file, or "" when the file is there. The path is
// quoted as in the file, so a line break in it cannot break the report's line.
std::string missingFileReason(const std::string& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        return "no such file " + quoteField(path);
    if (!std::filesystem::is_regular_file(status))
        return "not a regular file " + quoteField(path);
    return "";
}

} // namespace

bool save(const std::vector<SceneObject>& objects, const std::string& path, const std::vector<std::string>& keptLines,
    bool setAsideRefused)
{
    const std::string text = layoutText(objects, keptLines);
    // A file the next start would refuse is not worth writing over the last good one.
    if (text.size() > maxFileBytes) {
        errLine("Failed to save the scene layout to ", path, ": ", text.size(), " bytes, over the ",
            sizeText(maxFileBytes), " its reader takes");
        return false;
    }
    if (setAsideRefused) {
        const std::string aside = path + refusedSuffix;
        std::error_code error;
        std::filesystem::rename(path, aside, error);
        if (error && error != std::errc::no_such_file_or_directory) {
            errLine("Failed to save the scene layout to ", path, ": the layout refused at start could not be kept as ",
                aside, ": ", error.message());
            return false;
        }
        if (!error)
            outLine("The layout refused at start is kept as ", aside);
    }
    std::string error;
    if (!replaceFileContents(path, text, error)) {
        errLine("Failed to save the scene layout to ", path, ": ", error);
        return false;
    }
    outLine("Scene layout saved to ", path);
    return true;
}

RestoreResult restore(std::vector<SceneObject>& objects, const std::string& path)
{
    RestoreResult restored;
    const InputFile file = readInputFile(path, maxFileBytes);
    // No file is the usual case: the town as it was built.
    if (file.missing())
        return restored;
    if (!file.read()) {
        errLine("Failed to read the scene layout from ", path, ": ", file.reason);
        restored.refused = true;
        return restored;
    }
    std::istringstream text(file.text);
    ApplyResult result = applyLayout(text, objects, missingFileReason);
    restored.placed = result.applied;
    restored.keptModels = std::move(result.keptModels);
    restored.held = std::move(result.held);
    LineReports reports(std::cerr, path);
    for (const Problem& problem : result.problems)
        reports.report(path + ":" + std::to_string(problem.lineNumber) + ": " + problem.reason + ": " + problem.line);
    reports.finish();
    const std::size_t kept = restored.keptModels.size();
    if (kept == 0)
        outLine("Scene layout restored from ", path, ": ", result.applied,
            result.applied == 1 ? " object placed" : " objects placed");
    else
        outLine("Scene layout restored from ", path, ": ", result.applied,
            result.applied == 1 ? " object placed, " : " objects placed, ", kept,
            kept == 1 ? " added object to load" : " added objects to load");
    return restored;
}

} // namespace layout
