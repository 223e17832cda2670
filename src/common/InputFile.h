#pragma once

#include <cerrno>
#include <cstddef>
#include <string>

// An input file read whole, the one way every reader of the program takes its files: opened
// without blocking (a named pipe in the file's place must not stall start-up), refused unless it
// is a regular file, refused beyond a size that fits its kind (a link to /dev/zero, a runaway or
// hostile file must not eat memory or time), and without a leading UTF-8 byte-order mark (editors
// add one and it would spoil the first line). GL-free.
struct InputFile {
    enum class Status {
        Read,       // text holds the whole file
        CannotOpen, // no such file, no permission...: reason holds the system's words
        Refused,    // not a regular file, too large, or a read failed: reason says which
    };
    Status status = Status::CannotOpen;
    std::string text;
    std::string reason;
    int systemError = 0; // errno of a failed open

    bool read() const { return status == Status::Read; }
    bool missing() const { return status == Status::CannotOpen && systemError == ENOENT; }
};

InputFile readInputFile(const std::string& path, std::size_t limitBytes);
// The same for a binary file (a model's buffer, a picture): its bytes exactly as they are.
InputFile readInputBytes(const std::string& path, std::size_t limitBytes);

// A size for a reader's line, such as "64 KB" or "16 MB" (whole units only), else in bytes.
std::string sizeText(std::size_t bytes);

// Drops a leading UTF-8 byte-order mark.
void stripByteOrderMark(std::string& text);
