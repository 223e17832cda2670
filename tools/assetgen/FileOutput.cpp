/*
 * Writes the data to a neighbouring partial file and renames it to the target once the write has
 * succeeded.
 */
#include "FileOutput.h"

#include <cstdio>
#include <fstream>

namespace assetgen {

bool writeWholeFile(const std::string& path, const void* data, std::size_t size)
{
    const std::string partial = path + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        // Closing flushes the buffer, so errors that appear only then are caught by the check
        // below.
        file.close();
        if (!file) {
            std::remove(partial.c_str());
            return false;
        }
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

} // namespace assetgen
