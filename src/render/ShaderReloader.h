#pragma once

#include "gpu/FolderWatcher.h"
#include "gpu/ProgramRebuild.h"
#include "gpu/SettlingChanges.h"

#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Shader;

// Rebuilds running programs when their GLSL files change on disk, or all of them when asked
// (F9). Once a frame it takes the watched folder's changes, reads the files of each program
// that uses a changed one on a thread of its own, hands them to the driver, and swaps a program
// in (with the running one's uniform values) only when it compiled and linked. A failure keeps
// the running program; its lines ("path:line: message") stay in failures() until a later
// rebuild of that program succeeds, and go once to standard error.
class ShaderReloader {
public:
    // Watches folder, where the programs' files are; a change counts once the file has been
    // quiet for settleSeconds (an editor's save by rename is one change, not a missing file).
    explicit ShaderReloader(const std::string& folder = "src/Shader", double settleSeconds = 0.05);
    ~ShaderReloader();
    ShaderReloader(const ShaderReloader&) = delete;
    ShaderReloader& operator=(const ShaderReloader&) = delete;

    // Every program, on the next poll.
    void reloadAll() { allRequested = true; }
    // Once a frame, with every live program: starts the rebuilds that changes ask for, moves
    // those under way on and swaps in those done. Never waits for a file or, when the driver
    // compiles in parallel, for the driver.
    void poll(const std::vector<Shader*>& programs);

    bool watching() const { return watcher.watching(); }
    const std::string& watchError() const { return watcher.error(); }
    const std::string& folder() const { return watcher.folder(); }
    bool parallelCompile() const;
    // The lines of every program whose last rebuild failed, each line once.
    std::vector<std::string> failures() const;
    // Rebuilds reading, compiling or linking now.
    int underWay() const { return static_cast<int>(jobs.size()); }
    // Programs swapped in so far.
    int reloaded() const { return swapped; }
    // The last thing that happened, for the panel.
    const std::string& lastOutcome() const { return outcome; }

    // True when the stage's file lies in the watched folder and has this name.
    bool watches(const std::string& stagePath, const std::string& name) const;

private:
    struct Job {
        Shader* shader = nullptr;
        std::future<std::vector<StageSource>> reading;
        std::unique_ptr<ProgramRebuild> rebuild;
    };

    void start(Shader* shader);
    // True once the job is over.
    bool advance(Job& job);
    void report(Shader* shader, const std::vector<std::string>& lines);

    FolderWatcher watcher;
    SettlingChanges settling;
    std::string folderKey;
    bool allRequested = false;
    std::vector<Job> jobs;
    std::map<Shader*, std::vector<std::string>> failed;
    // Lines already written to standard error since the last change: a file used by several
    // programs is reported once.
    std::set<std::string> reported;
    int swapped = 0;
    bool toldHowItCompiles = false;
    std::string outcome;
};
