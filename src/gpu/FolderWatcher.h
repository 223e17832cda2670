#pragma once

#include <string>
#include <vector>

// Tells which files of one folder were written, moved in, moved away or deleted, through
// inotify. The folder is watched rather than its files because editors save by writing a new
// file and renaming it over the old one, which a watch on the old file would miss. Never waits:
// changes() reads what the kernel has gathered and returns at once. GL-free; Linux only.
class FolderWatcher {
public:
    explicit FolderWatcher(const std::string& folder);
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // False when the folder cannot be watched; error() then says why.
    bool watching() const { return watchDescriptor >= 0; }
    const std::string& error() const { return failure; }
    const std::string& folder() const { return watched; }

    // File names (without the folder) that changed since the last call, each once, in the order
    // of their first event.
    std::vector<std::string> changes();
    // True once after the kernel dropped events (its queue overflowed): anything may have changed.
    bool takeOverflow();

private:
    std::string watched;
    std::string failure;
    int descriptor = -1;
    int watchDescriptor = -1;
    bool overflowed = false;
};
