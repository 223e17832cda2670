#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Assimp {
class Importer;
}

// Every file an import reads, the model and whatever it names (a glTF's buffers, an OBJ's
// material library, a COLLADA's includes), is taken the way the program takes all its input
// (common/InputFile.h): opened without blocking, refused unless it is a regular file no larger
// than this, and read in place through the descriptor the checks were made on. Assimp's own
// file access opens with a blocking open, so a named pipe beside the model would hang it.
constexpr std::size_t maxImportFileBytes = 256u * 1024u * 1024u;

// A file the import asked for and was refused (not a missing one: importers probe for files
// that may not be there).
struct RefusedFile {
    std::string path;
    std::string reason;

    // The one line that names it.
    std::string line() const { return "Cannot read " + path + ": " + reason; }
};

// Each file once, in the order first asked for.
using RefusedFiles = std::vector<RefusedFile>;

// Gives the importer a file system of ours; the list it returns fills as the importer's reads
// are refused, and stays valid after the importer is gone.
std::shared_ptr<const RefusedFiles> readThroughBoundedFiles(Assimp::Importer& importer);
