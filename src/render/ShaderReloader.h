#pragma once

#include "gpu/FolderWatcher.h"
#include "gpu/ProgramRebuild.h"
#include "gpu/SettlingChanges.h"
#include "gpu/ShaderLog.h"

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Shader;

// Rebuilds running programs when their GLSL files change on disk, or all of them when asked
// (F9). Once a frame it takes the watched folder's changes, reads the files of each program
// that uses a changed one on a thread of its own, hands them to the driver, and swaps a program
// in (with the running one's uniform values) only when it compiled and linked. A failure keeps
// the running program; its lines ("path:line: message") stay in failures() until a later
// rebuild of that program succeeds, and go once to standard error. When the folder goes (removed,
// moved away) a line says the files are no longer watched; when a folder of its name comes back
// another says they are watched again, and the programs of the files it holds are rebuilt.
class ShaderReloader {
public:
    // How a program's files are read, off the frame.
    using Reader = std::function<std::vector<StageSource>(const std::vector<ShaderStage>&)>;

    // Watches folder, where the programs' files are; a change counts once the file has been
    // quiet for settleSeconds (an editor's save by rename is one change, not a missing file).
    explicit ShaderReloader(
        const std::string& folder = "src/Shader", double settleSeconds = 0.05, Reader reader = readStageSources);
    // Waits for reads still running (the reader is bounded: it never blocks on a pipe).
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
    int underWay() const;
    // Programs swapped in so far.
    int reloaded() const { return swapped; }
    // The last thing that happened, for the panel.
    const std::string& lastOutcome() const { return outcome; }

    // True when the stage's file lies in the watched folder and has this name.
    bool watches(const std::string& stagePath, const std::string& name) const;

private:
    // A read still running is never waited for on the frame: a newer change to its program marks
    // it to read again once it is done, and a program that went away leaves it to finish alone
    // (its shader null) rather than waiting in the future's destructor.
    struct Job {
        Shader* shader = nullptr;
        std::vector<ShaderStage> stages;
        std::future<std::vector<StageSource>> reading;
        std::unique_ptr<ProgramRebuild> rebuild;
        bool readAgain = false;
    };

    void start(Shader* shader);
    void read(Job& job);
    // True once the job is over.
    bool advance(Job& job);
    void report(Shader* shader, const std::vector<std::string>& lines);

    FolderWatcher watcher;
    SettlingChanges settling;
    Reader reader;
    std::string folderKey;
    bool allRequested = false;
    std::vector<Job> jobs;
    std::map<Shader*, std::vector<std::string>> failed;
    // Lines already written to standard error since the last change: a file used by several
    // programs is reported once.
    ReportedLines reported;
    int swapped = 0;
    bool toldHowItCompiles = false;
    std::string outcome;
};
