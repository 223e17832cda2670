/*
 * Collects inotify events for one folder and reduces them to a list of distinct file names. The
 * constructor opens the descriptor and adds the watch, changes() drains the queue, and an overflow
 * noted while draining stays set until takeOverflow() collects it, so that call belongs after
 * changes().
 */
#include "gpu/FolderWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// A complete file: closed after writing, or renamed into the folder. Created files are left
// out on purpose: they are still being written when the event comes.
constexpr uint32_t arrivals = IN_CLOSE_WRITE | IN_MOVED_TO;
constexpr uint32_t departures = IN_DELETE | IN_MOVED_FROM;

} // namespace

FolderWatcher::FolderWatcher(const std::string& folder)
    : watched(folder)
{
    descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0) {
        failure = std::string("inotify: ") + std::strerror(errno);
        return;
    }
    watchDescriptor = inotify_add_watch(descriptor, folder.c_str(), arrivals | departures | IN_ONLYDIR);
    // The descriptor stays open on this failure; changes() then finds nothing and the destructor
    // closes it.
    if (watchDescriptor < 0)
        failure = folder + ": " + std::strerror(errno);
}

FolderWatcher::~FolderWatcher()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

std::vector<std::string> FolderWatcher::changes()
{
    std::vector<std::string> names;
    if (descriptor < 0)
        return names;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = ::read(descriptor, buffer, sizeof buffer);
        if (length <= 0) // EAGAIN: nothing more gathered
            break;
        for (ssize_t offset = 0; offset < length;) {
            inotify_event event;
            std::memcpy(&event, buffer + offset, sizeof event);
            const char* name = buffer + offset + sizeof(inotify_event);
            // Advanced before the filters below, so a skipped event is not read again.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            // Tested before the filter because an overflow event carries no name and would be
            // skipped there.
            if (event.mask & IN_Q_OVERFLOW)
                overflowed = true;
            if (event.len == 0 || !(event.mask & (arrivals | departures)) || (event.mask & IN_ISDIR))
                continue;
            // The name is padded with null bytes up to event.len; strnlen drops them.
            const std::string file(name, strnlen(name, event.len));
            if (std::find(names.begin(), names.end(), file) == names.end())
                names.push_back(file);
        }
    }
    return names;
}

bool FolderWatcher::takeOverflow()
{
    const bool was = overflowed;
    overflowed = false;
    return was;
}
