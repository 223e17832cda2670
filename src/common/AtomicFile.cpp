#include "common/AtomicFile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As the system gives up on a chain of links.
constexpr int maxLinkHops = 40;

// The file a chain of symbolic links at path ends at, whether it exists or not; path itself
// when it is no link.
bool followLinks(const std::string& path, std::string& target, std::string& error)
{
    std::string at = path;
    for (int hops = 0; hops <= maxLinkHops; ++hops) {
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target = at;
            return true;
        }
        std::error_code failure;
        const std::filesystem::path to = std::filesystem::read_symlink(at, failure);
        if (failure) {
            error = failure.message();
            return false;
        }
        at = to.is_absolute() ? to.string() : (std::filesystem::path(at).parent_path() / to).string();
    }
    error = std::strerror(ELOOP);
    return false;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The standard stream (1 or 2) that already writes the regular file info describes, or -1.
int streamWriting(const struct stat& info)
{
    for (int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat opened {};
        if (::fstat(stream, &opened) == 0 && S_ISREG(opened.st_mode) && sameFile(opened, info))
            return stream;
    }
    return -1;
}

WriteTarget refused(const std::string& path, const std::string& reason)
{
    WriteTarget target;
    target.path = path;
    target.reason = reason;
    return target;
}

WriteTarget replacing(const std::string& path)
{
    WriteTarget target;
    std::string error;
    if (!followLinks(path, target.path, error))
        return refused(path, error);
    target.kind = WriteKind::Replace;
    return target;
}

// Whether fd was opened through path's partial name, so committing renames it rather than only
// closing it; a file written in place has no partial name.
bool isPartialOf(int fd, const std::string& path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(partialPathOf(path).c_str(), &named) == 0 && sameFile(opened, named);
}

int openInPlace(const WriteTarget& target, std::string& error)
{
    // Not blocking: a pipe nobody reads is refused at once instead of holding the caller.
    const int fd = ::open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = target.kind == WriteKind::Pipe && errno == ENXIO ? "a named pipe with no reader"
                                                                 : std::strerror(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
        ::close(fd);
        error = "changed while it was opened";
        return -1;
    }
    // Once open, a reader that is slow to take the bytes is waited for.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int openReplacement(const WriteTarget& target, std::string& error)
{
    // O_NONBLOCK: a named pipe left under the partial name must fail, not wait for a reader.
    const int fd = ::open((target.path + ".partial").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        error = std::strerror(errno);
    return fd;
}

// Blocks SIGPIPE on this thread for its life, so a write to a pipe without a reader fails with
// EPIPE; a SIGPIPE that the write raised is taken back before the mask is restored.
class PipeSignalHeld {
public:
    PipeSignalHeld()
    {
        sigemptyset(&pipeOnly);
        sigaddset(&pipeOnly, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        wasPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
    }
    ~PipeSignalHeld()
    {
        if (raised && !wasPending) {
            const timespec none {0, 0};
            while (sigtimedwait(&pipeOnly, nullptr, &none) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

    bool raised = false;

private:
    sigset_t pipeOnly;
    sigset_t previous;
    bool wasPending = false;
};

} // namespace

WriteTarget writeTargetOf(const std::string& path)
{
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        // Nothing there, or a link to nothing: the file is made where the links lead.
        if (!path.empty() && errno == ENOENT)
            return replacing(path);
        return refused(path, std::strerror(path.empty() ? ENOENT : errno));
    }
    WriteTarget target;
    target.path = path;
    if (S_ISREG(info.st_mode)) {
        target.stream = streamWriting(info);
        if (target.stream < 0)
            return replacing(path);
        target.kind = WriteKind::Stream;
    } else if (S_ISCHR(info.st_mode)) {
        target.kind = WriteKind::Device;
    } else if (S_ISFIFO(info.st_mode)) {
        target.kind = WriteKind::Pipe;
    } else if (S_ISDIR(info.st_mode)) {
        target.reason = std::strerror(EISDIR);
    } else if (S_ISBLK(info.st_mode)) {
        target.reason = "a block device, not written to";
    } else {
        target.reason = "a socket, not written to";
    }
    return target;
}

std::string partialPathOf(const std::string& path)
{
    std::string target;
    std::string error;
    if (!followLinks(path, target, error))
        target = path;
    return target + ".partial";
}

int openPartialFile(const std::string& path, std::string& error)
{
    const WriteTarget target = writeTargetOf(path);
    switch (target.kind) {
    case WriteKind::Replace:
        return openReplacement(target, error);
    case WriteKind::Device:
    case WriteKind::Pipe:
        return openInPlace(target, error);
    case WriteKind::Stream: {
        const int fd = ::fcntl(target.stream, F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            error = std::strerror(errno);
        return fd;
    }
    case WriteKind::Refused:
        break;
    }
    error = target.reason;
    return -1;
}

bool writeAllBytes(int fd, const char* data, std::size_t size, std::string& error)
{
    PipeSignalHeld held;
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            held.raised = n < 0 && errno == EPIPE;
            error = n < 0 ? std::strerror(errno) : "nothing written";
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

bool commitPartialFile(int fd, const std::string& path, std::string& error)
{
    if (!isPartialOf(fd, path)) {
        // Written in place: there is nothing to move.
        if (::close(fd) != 0) {
            error = std::strerror(errno);
            return false;
        }
        return true;
    }
    const std::string partial = partialPathOf(path);
    std::string target;
    if (!followLinks(path, target, error)) {
        ::close(fd);
        std::remove(partial.c_str());
        return false;
    }
    // The data must be on the disk before the name points at it.
    if (::fsync(fd) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        std::remove(partial.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        std::remove(partial.c_str());
        return false;
    }
    if (std::rename(partial.c_str(), target.c_str()) != 0) {
        error = std::strerror(errno);
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

void discardPartialFile(int fd, const std::string& path)
{
    const bool partial = isPartialOf(fd, path);
    ::close(fd);
    if (partial)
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
