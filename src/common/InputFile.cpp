/*
 * Opens regular files under a caller-given size limit and reads them whole or in pieces, reporting
 * a failed open, check or read as a status with a reason. Opening and checking happen once, on a
 * descriptor that the returned object owns and closes. Whole-file reading goes on from that
 * descriptor block by block and checks the limit again, while positioned reads rely on the size
 * recorded at the open. Text reading adds only the removal of a leading byte order mark.
 */
#include "common/InputFile.h"

#include <algorithm>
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
    // Only exact multiples are shortened, so no limit is shown rounded: 16777216 gives "16 MB",
    // 1536 stays "1536 bytes".
    if (bytes >= kilo * kilo && bytes % (kilo * kilo) == 0)
        return std::to_string(bytes / (kilo * kilo)) + " MB";
    if (bytes >= kilo && bytes % kilo == 0)
        return std::to_string(bytes / kilo) + " KB";
    return std::to_string(bytes) + " bytes";
}

void stripByteOrderMark(std::string& text)
{
    // compare clips to the text's length, so a text under three bytes is merely unequal.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
}

OpenedInputFile::~OpenedInputFile()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

OpenedInputFile::OpenedInputFile(OpenedInputFile&& other) noexcept
    : status(other.status)
    , reason(std::move(other.reason))
    , systemError(other.systemError)
    , size(other.size)
    , descriptor(other.descriptor)
{
    // Ownership moves with the number: left in place, the other object's destructor would close
    // the descriptor held here.
    other.descriptor = -1;
    other.status = InputFile::Status::CannotOpen;
}

OpenedInputFile& OpenedInputFile::operator=(OpenedInputFile&& other) noexcept
{
    // Self-assignment would otherwise close the descriptor and then lose it.
    if (this != &other) {
        if (descriptor >= 0)
            ::close(descriptor);
        status = other.status;
        reason = std::move(other.reason);
        systemError = other.systemError;
        size = other.size;
        descriptor = other.descriptor;
        other.descriptor = -1;
        other.status = InputFile::Status::CannotOpen;
    }
    return *this;
}

std::size_t OpenedInputFile::readAt(std::size_t offset, void* into, std::size_t count) const
{
    // Checking the offset first keeps size - offset below from wrapping round. A file whose size
    // was zero at the open gives nothing here.
    if (descriptor < 0 || offset >= size)
        return 0;
    // With size 100, offset 90 and count 64, 10 bytes are read.
    count = std::min(count, size - offset);
    std::size_t done = 0;
    while (done < count) {
        // pread may deliver less than asked, hence the loop; it leaves the descriptor's own
        // position alone.
        const ssize_t n = ::pread(descriptor, static_cast<char*>(into) + done, count - done,
            static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        // End of file and a read error both end up as a short count.
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

OpenedInputFile openInputFile(const std::string& path, std::size_t limitBytes)
{
    OpenedInputFile file;
    // O_NONBLOCK: opening a named pipe for reading would otherwise wait for a writer forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        file.systemError = errno;
        file.reason = std::strerror(file.systemError);
        return file;
    }
    // Stored before the checks, so that each early return below still leaves the descriptor with
    // an owner that closes it.
    file.descriptor = fd;
    // The opened descriptor, not the name: the file cannot be swapped between check and read.
    struct stat info {};
    // Set ahead of the checks, so each failing one returns Refused; Read is set only after the
    // last.
    file.status = InputFile::Status::Refused;
    if (::fstat(fd, &info) != 0) {
        file.reason = std::strerror(errno);
        return file;
    }
    if (!S_ISREG(info.st_mode)) {
        file.reason = std::string(kindOf(info.st_mode)) + ", not a regular file";
        return file;
    }
    if (static_cast<unsigned long long>(info.st_size) > limitBytes) {
        file.reason = std::to_string(info.st_size) + " bytes, over the limit of " + sizeText(limitBytes);
        return file;
    }
    file.size = static_cast<std::size_t>(info.st_size);
    file.status = InputFile::Status::Read;
    return file;
}

InputFile readInputBytes(const std::string& path, std::size_t limitBytes)
{
    const OpenedInputFile file = openInputFile(path, limitBytes);
    InputFile result;
    result.status = file.status;
    result.reason = file.reason;
    result.systemError = file.systemError;
    if (!file.open())
        return result;

    std::string& text = result.text;
    // The size seen at the open may be stale or zero (kernel files), so the reading itself
    // stops at the limit: at most one block beyond it is ever held.
    while (text.size() <= limitBytes) {
        const std::size_t had = text.size();
        text.resize(had + readBlock);
        const ssize_t n = ::read(file.descriptor, &text[had], readBlock);
        if (n < 0 && errno == EINTR) {
            // Drops the block added for this try, or its zero bytes would count as content.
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
    // With a limit of 100000, a second full block brings the text to 131072 and it is refused; a
    // text of exactly the limit gets one more read, which must find the end.
    if (text.size() > limitBytes)
        return refused("grew past the limit of " + sizeText(limitBytes) + " while being read");
    return result;
}

InputFile readInputFile(const std::string& path, std::size_t limitBytes)
{
    InputFile result = readInputBytes(path, limitBytes);
    // Stripped after the limit check, so the mark's three bytes count towards the limit.
    if (result.read())
        stripByteOrderMark(result.text);
    return result;
}
