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

// An input file opened as readInputFile opens it (without blocking, regular files only, no larger
// than the limit) and held open for reads in place: for binary files, whose bytes are taken as
// stored, and for readers that take a file piecemeal (Assimp's importers probe a model file's
// head many times before one reads it whole). Only the size seen at the open is ever read, so a
// kernel file that claims to be empty reads as empty.
class OpenedInputFile {
public:
    OpenedInputFile() = default;
    ~OpenedInputFile();
    OpenedInputFile(OpenedInputFile&& other) noexcept;
    OpenedInputFile& operator=(OpenedInputFile&& other) noexcept;
    OpenedInputFile(const OpenedInputFile&) = delete;
    OpenedInputFile& operator=(const OpenedInputFile&) = delete;

    // Status is Read once the file is open; reason and systemError as in InputFile otherwise.
    InputFile::Status status = InputFile::Status::CannotOpen;
    std::string reason;
    int systemError = 0;
    // As the file system gave it when opened; reads never go past it, should the file grow.
    std::size_t size = 0;

    bool open() const { return status == InputFile::Status::Read; }
    bool missing() const { return status == InputFile::Status::CannotOpen && systemError == ENOENT; }
    // Up to count bytes from offset (clipped to size); the count read, which is short only at the
    // end or when the file shrank or failed under the reader.
    std::size_t readAt(std::size_t offset, void* into, std::size_t count) const;

private:
    friend OpenedInputFile openInputFile(const std::string& path, std::size_t limitBytes);
    friend InputFile readInputBytes(const std::string& path, std::size_t limitBytes);
    int descriptor = -1;
};

OpenedInputFile openInputFile(const std::string& path, std::size_t limitBytes);

// A size for a reader's line, such as "64 KB" or "16 MB" (whole units only), else in bytes.
std::string sizeText(std::size_t bytes);

// Drops a leading UTF-8 byte-order mark.
void stripByteOrderMark(std::string& text);
