#pragma once

#include <cstddef>
#include <string>

// What writing a file at a path does, decided by what stands there when the writing starts.
enum class WriteKind {
    // A regular file or nothing: the new bytes are written beside it and renamed over it. A
    // symbolic link is followed to its last target (created when missing), which is replaced;
    // the link stays a link.
    Replace,
    // A character device (/dev/null, a terminal): written in place.
    Device,
    // A named pipe: written in place when a reader has it open, refused otherwise.
    Pipe,
    // A regular file this process already writes as its standard output or error (such as
    // /dev/stdout redirected to a file): written through that stream, after what it holds.
    Stream,
    // A folder, a block device, a socket or a path that cannot be reached: never written.
    Refused,
};

struct WriteTarget {
    WriteKind kind = WriteKind::Refused;
    // Replace: the file that is replaced; otherwise the path as given.
    std::string path;
    // Stream: the standard stream's descriptor (1 or 2).
    int stream = -1;
    // Refused: why, one line.
    std::string reason;
};

WriteTarget writeTargetOf(const std::string& path);

// Replaces the file at path with contents as one step: the bytes go to a file beside it
// (partialPathOf(path)), are flushed to the disk, and that file is renamed over the old one. A
// crash, a full disk or any failure on the way leaves the old file as it was and no partial file.
// A device, a named pipe or a standard stream at path is written in place instead (see
// WriteKind); nothing but a regular file is ever replaced.
// Returns false with the reason in error.
bool replaceFileContents(const std::string& path, const std::string& contents, std::string& error);

// The pieces, for a file written over time (a recording) rather than at once.

// Where a replacement for path is written before it takes path's place: beside the file a
// symbolic link at path leads to.
std::string partialPathOf(const std::string& path);
// Opens what path is written through (see WriteKind): the partial file for path, created or
// truncated, or the device, pipe or stream itself; -1 with the reason in error.
int openPartialFile(const std::string& path, std::string& error);
// Writes every byte to fd, going on after interruptions; false with the reason in error. A pipe
// whose reader has gone is a failed write, not the end of the process.
bool writeAllBytes(int fd, const char* data, std::size_t size, std::string& error);
// Puts the partial file's data on the disk, closes fd and renames the partial file over path.
// On failure the partial file is removed, path is left as it was, and error holds the reason.
// For a file written in place, only closes fd.
bool commitPartialFile(int fd, const std::string& path, std::string& error);
// Closes fd and removes the partial file, leaving path as it was.
void discardPartialFile(int fd, const std::string& path);
