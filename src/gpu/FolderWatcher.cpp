#include "gpu/FolderWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// A complete file: closed after writing, or renamed into the folder. Created files are left
// out on purpose: they are still being written when the event comes.
constexpr uint32_t arrivals = IN_CLOSE_WRITE | IN_MOVED_TO;
constexpr uint32_t departures = IN_DELETE | IN_MOVED_FROM;
// The folder itself going (its watch then stops, or would follow it elsewhere).
constexpr uint32_t folderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;
// The folder's name in its parent.
constexpr uint32_t nameComes = IN_CREATE | IN_MOVED_TO;
constexpr uint32_t nameGoes = IN_DELETE | IN_MOVED_FROM;

void addOnce(std::vector<std::string>& names, const std::string& name)
{
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

} // namespace

FolderWatcher::FolderWatcher(const std::string& folder)
    : watched(folder)
{
    std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(folder) / "x").lexically_normal();
    path = path.parent_path();
    parent = path.parent_path().string();
    base = path.filename().string();
    descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0) {
        failure = std::string("inotify: ") + std::strerror(errno);
        return;
    }
    parentDescriptor = inotify_add_watch(descriptor, parent.c_str(), nameComes | nameGoes | IN_ONLYDIR);
    arm();
}

FolderWatcher::~FolderWatcher()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

bool FolderWatcher::arm()
{
    const int armed = inotify_add_watch(descriptor, watched.c_str(), arrivals | departures | folderGone | IN_ONLYDIR);
    if (armed < 0) {
        failure = watched + ": " + std::strerror(errno);
        return false;
    }
    if (watchDescriptor >= 0 && watchDescriptor != armed)
        inotify_rm_watch(descriptor, watchDescriptor);
    watchDescriptor = armed;
    failure.clear();
    return true;
}

void FolderWatcher::stop(const std::string& why)
{
    if (watchDescriptor < 0)
        return;
    // A moved folder's watch would go on reporting a folder that is no longer this one.
    inotify_rm_watch(descriptor, watchDescriptor);
    watchDescriptor = -1;
    failure = watched + " " + why;
    turns.push_back({false, failure});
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
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            if (event.mask & IN_Q_OVERFLOW) {
                overflowed = true;
                continue;
            }
            if (event.wd == watchDescriptor && watchDescriptor >= 0)
                handleFolderEvent(event.mask, name, event.len, names);
            else if (event.wd == parentDescriptor && event.len > 0 && (event.mask & IN_ISDIR))
                handleParentEvent(event.mask, std::string(name, strnlen(name, event.len)), names);
        }
    }
    return names;
}

void FolderWatcher::handleFolderEvent(unsigned mask, const char* name, unsigned length, std::vector<std::string>& names)
{
    if (mask & folderGone) {
        stop(mask & IN_MOVE_SELF ? "was moved away" : "was removed");
        return;
    }
    if (length == 0 || !(mask & (arrivals | departures)) || (mask & IN_ISDIR))
        return;
    addOnce(names, std::string(name, strnlen(name, length)));
}

void FolderWatcher::handleParentEvent(unsigned mask, const std::string& name, std::vector<std::string>& names)
{
    if (name != base)
        return;
    if (mask & nameGoes) {
        stop(mask & IN_MOVED_FROM ? "was moved away" : "was removed");
        return;
    }
    if (!(mask & nameComes))
        return;
    // Also when still watching: a folder renamed over this one is another folder.
    const bool was = watching();
    if (!arm())
        return;
    if (!was)
        turns.push_back({true, std::string()});
    // What it holds was written while nobody watched.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(watched, error))
        if (entry.is_regular_file(error))
            addOnce(names, entry.path().filename().string());
}

bool FolderWatcher::takeOverflow()
{
    const bool was = overflowed;
    overflowed = false;
    return was;
}

std::vector<FolderWatcher::Turn> FolderWatcher::takeTurns()
{
    std::vector<Turn> taken;
    taken.swap(turns);
    return taken;
}
