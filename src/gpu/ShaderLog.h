#pragma once

#include <string>
#include <vector>

// A driver's compile log made readable: one line per message, as "path:line: message", the line
// counted in the file as written. Definitions put after the file's first line push the driver's
// line numbers down by their own line count; that is taken back here. Understands the common
// forms "0:12(5): error: ...", "0(12) : error ..." and "ERROR: 0:12: ...". A message without a
// line keeps the path alone; an empty log says so. GL-free.
std::vector<std::string> compileLogLines(const std::string& log, const std::string& path, int insertedLines);

// The number of whole lines a definitions text adds.
int lineCount(const std::string& definitions);
