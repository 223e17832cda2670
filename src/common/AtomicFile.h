#pragma once

#include <string>

// Replaces the file at path with contents as one step: the bytes go to a file beside it
// (path + ".partial"), are flushed to the disk, and that file is renamed over the old one. A
// crash, a full disk or any failure on the way leaves the old file as it was and no partial file.
// Returns false with the system's reason in error.
bool replaceFileContents(const std::string& path, const std::string& contents, std::string& error);
