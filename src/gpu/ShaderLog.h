#pragma once

#include <set>
#include <string>
#include <vector>

// One message of a driver's compile log.
struct CompileMessage {
    // The line of the file as written; 0 when the message names none.
    int line = 0;
    // The message without its location.
    std::string message;
    // The driver's own line with the file's line number in place of the driver's.
    std::string driverText;
};

// A driver's compile log taken apart, in order: one message per line of the file, the first the
// driver gave for it (those after it on the same line follow from it: an undeclared name also
// makes "operands to arithmetic operators must be numeric"), and each message without a line
// once. Definitions put after the file's first line push the driver's line numbers down by their
// own line count; that is taken back here, so a program and its variants name the same line.
// Understands the common forms "0:12(5): error: ...", "0(12) : error ..." and
// "ERROR: 0:12: ...". GL-free.
std::vector<CompileMessage> compileMessages(const std::string& log, int insertedLines);

// Those messages as "path:line: message" lines (the path alone for a message without a line);
// an empty log says so.
std::vector<std::string> compileLogLines(const std::string& log, const std::string& path, int insertedLines);

// The lines already written, so that a file built into several programs (a program and its
// variants) is reported once.
class ReportedLines {
public:
    // True the first time a line is offered.
    bool firstTime(const std::string& line) { return seen.insert(line).second; }
    void clear() { seen.clear(); }

private:
    std::set<std::string> seen;
};

// The number of whole lines a definitions text adds.
int lineCount(const std::string& definitions);
