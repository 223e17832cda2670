#pragma once

#include <cstddef>
#include <string>

namespace assetgen {

// Writes the whole file beside its final name and renames it into place, so an interrupted run
// leaves either the previous file or the new one, never a half-written one. False (and nothing
// left behind) when the file cannot be written.
bool writeWholeFile(const std::string& path, const void* data, std::size_t size);

} // namespace assetgen
