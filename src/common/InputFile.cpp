#include "common/InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads go in whole blocks of this size, a multiple of 8: some kernel files (/proc/*/pagemap)
// refuse any other read size, and a block read past the limit is what shows the file grew.
constexpr std::size_t readBlock = 64 * 1024;

const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a plain file";
}

class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd(fd)
    {
    }
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    const int fd;
};

InputFile refused(std::string reason)
{
    InputFile file;
    file.status = InputFile::Status::Refused;
    file.reason = std::move(reason);
    return file;
}

} // namespace

std::string sizeText(std::size_t bytes)
{
    constexpr std::size_t kilo = 1024;
    if (bytes >= kilo * kilo && bytes % (kilo * kilo) == 0)
        return std::to_string(bytes / (kilo * kilo)) + " MB";
    if (bytes >= kilo && bytes % kilo == 0)
        return std::to_string(bytes / kilo) + " KB";
    return std::to_string(bytes) + " bytes";
}

void stripByteOrderMark(std::string& text)
{
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
}

InputFile readInputBytes(const std::string& path, std::size_t limitBytes)
{
    // O_NONBLOCK: opening a named pipe for reading would otherwise wait for a writer forever.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.fd < 0) {
        InputFile result;
        result.systemError = errno;
        result.reason = std::strerror(result.systemError);
        return result;
    }
    // The opened descriptor, not the name: the file cannot be swapped between check and read.
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        return refused(std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return refused(std::string(kindOf(info.st_mode)) + ", not a regular file");
    if (static_cast<unsigned long long>(info.st_size) > limitBytes)
        return refused(std::to_string(info.st_size) + " bytes, over the limit of " + sizeText(limitBytes));

    InputFile result;
    std::string& text = result.text;
    // The size seen above may be stale or zero (kernel files), so the reading itself stops at the
    // limit: at most one block beyond it is ever held.
    while (text.size() <= limitBytes) {
        const std::size_t had = text.size();
        text.resize(had + readBlock);
        const ssize_t n = ::read(file.fd, &text[had], readBlock);
        if (n < 0 && errno == EINTR) {
            text.resize(had);
            continue;
        }
        if (n < 0) {
            const int error = errno;
            return refused(std::string("cannot be read: ") + std::strerror(error));
        }
        text.resize(had + static_cast<std::size_t>(n));
        if (n == 0)
            break;
    }
    if (text.size() > limitBytes)
        return refused("grew past the limit of " + sizeText(limitBytes) + " while being read");
    result.status = InputFile::Status::Read;
    return result;
}

InputFile readInputFile(const std::string& path, std::size_t limitBytes)
{
    InputFile result = readInputBytes(path, limitBytes);
    if (result.read())
        stripByteOrderMark(result.text);
    return result;
}
