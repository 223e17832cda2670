#pragma once

#include <cstddef>
#include <string>

// Replaces the file at path with contents as one step: the bytes go to a file beside it
// (partialPathOf(path)), are flushed to the disk, and that file is renamed over the old one. A
// crash, a full disk or any failure on the way leaves the old file as it was and no partial file.
// Returns false with the system's reason in error.
bool replaceFileContents(const std::string& path, const std::string& contents, std::string& error);

// The pieces, for a file written over time (a recording) rather than at once.

// Where a replacement for path is written before it takes path's place.
std::string partialPathOf(const std::string& path);
// Opens (creating or truncating) the partial file for path; -1 with the reason in error.
int openPartialFile(const std::string& path, std::string& error);
// Writes every byte to fd, going on after interruptions; false with the reason in error.
bool writeAllBytes(int fd, const char* data, std::size_t size, std::string& error);
// Puts the partial file's data on the disk, closes fd and renames the partial file over path.
// On failure the partial file is removed, path is left as it was, and error holds the reason.
bool commitPartialFile(int fd, const std::string& path, std::string& error);
// Closes fd and removes the partial file, leaving path as it was.
void discardPartialFile(int fd, const std::string& path);
