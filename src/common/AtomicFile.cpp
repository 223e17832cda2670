/*
 * Builds a replacement file under a neighbouring name and swaps it in by renaming. Data passes
 * through open, write and then commit or discard; the last two both close the descriptor, so the
 * caller must not use it afterwards. replaceFileContents runs the whole sequence for contents
 * already in memory.
 */
#include "common/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

std::string partialPathOf(const std::string& path)
{
    return path + ".partial";
}

int openPartialFile(const std::string& path, std::string& error)
{
    // O_NONBLOCK: a named pipe left under the partial name must fail, not wait for a reader.
    const int fd = ::open(partialPathOf(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        error = std::strerror(errno);
    return fd;
}

bool writeAllBytes(int fd, const char* data, std::size_t size, std::string& error)
{
    std::size_t written = 0;
    while (written < size) {
        // A write may take only part of the data: if 60 of 100 bytes go out, the next call starts
        // at offset 60 with 40 left.
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes counts as a failure, since retrying without progress could loop forever.
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "nothing written";
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

bool commitPartialFile(int fd, const std::string& path, std::string& error)
{
    const std::string partial = partialPathOf(path);
    // The data must be on the disk before the name points at it.
    if (::fsync(fd) != 0) {
        // The reason is copied before the clean-up calls, which may overwrite errno.
        error = std::strerror(errno);
        ::close(fd);
        std::remove(partial.c_str());
        return false;
    }
    // Some file systems report a delayed write error only on close, so its result decides whether
    // the rename happens.
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        std::remove(partial.c_str());
        return false;
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

void discardPartialFile(int fd, const std::string& path)
{
    ::close(fd);
    std::remove(partialPathOf(path).c_str());
}

bool replaceFileContents(const std::string& path, const std::string& contents, std::string& error)
{
    const int fd = openPartialFile(path, error);
    if (fd < 0)
        return false;
    if (!writeAllBytes(fd, contents.data(), contents.size(), error)) {
        discardPartialFile(fd, path);
        return false;
    }
    return commitPartialFile(fd, path, error);
}
