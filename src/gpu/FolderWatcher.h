#pragma once

#include <string>
#include <vector>

// Tells which files of one folder were written, moved in, moved away or deleted, through
// inotify. The folder is watched rather than its files because editors save by writing a new
// file and renaming it over the old one, which a watch on the old file would miss. The folder's
// parent is watched too, for the folder itself: a watch follows its folder's inode, so when the
// folder is deleted or moved away (a checkout that removes and writes it again, a move across
// file systems and back) the watch stops, and when a folder of that name appears again it is
// watched again and every file in it counts as changed. Never waits: changes() reads what the
// kernel has gathered and returns at once. GL-free; Linux only.
class FolderWatcher {
public:
    explicit FolderWatcher(const std::string& folder);
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // False when the folder cannot be watched (now); error() then says why.
    bool watching() const { return watchDescriptor >= 0; }
    const std::string& error() const { return failure; }
    const std::string& folder() const { return watched; }

    // File names (without the folder) that changed since the last call, each once, in the order
    // of their first event; after the folder came back, every file it holds.
    std::vector<std::string> changes();
    // True once after the kernel dropped events (its queue overflowed): anything may have changed.
    bool takeOverflow();

    // Watching stopped (why says what became of the folder) or resumed.
    struct Turn {
        bool resumed = false;
        std::string why;
    };
    // The times watching stopped or resumed since the last call, in order.
    std::vector<Turn> takeTurns();

private:
    void handleFolderEvent(unsigned mask, const char* name, unsigned length, std::vector<std::string>& names);
    void handleParentEvent(unsigned mask, const std::string& name, std::vector<std::string>& names);
    void stop(const std::string& why);
    bool arm();

    std::string watched;
    std::string parent;
    std::string base;
    std::string failure;
    int descriptor = -1;
    int watchDescriptor = -1;
    int parentDescriptor = -1;
    bool overflowed = false;
    std::vector<Turn> turns;
};
