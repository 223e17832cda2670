#pragma once

#include "scene/ImportLimits.h"
#include "scene/UserModelImport.h"

#include <atomic>
#include <string>

// A model file the user opened, imported by the import process (eldvarra-import) rather than in
// the viewer: whatever the file does to the importer (a crash, memory without end, a loop), the
// viewer only sees the process end and refuses the file with one line that says how.
// The same result importUserModel gives, from the process; error says why it is refused,
// including "the importer stopped: Segmentation fault", "ran out of memory", "took longer than
// 60 s" and "sent a malformed result". Once cancel is set (a viewer that is closing) the process
// is ended within a twentieth of a second and the file refused. Never throws.
UserModelImport importUserModelIsolated(const std::string& path, int maxTextureDimension, const ImportLimits& limits,
    const std::atomic<bool>* cancel = nullptr);

// Where the import process is started from: $ELDVARRA_IMPORTER, else eldvarra-import beside the
// running program, else the one this build made.
std::string importerPath();
