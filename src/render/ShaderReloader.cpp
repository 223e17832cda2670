/*
 * Carries shader rebuilds from a changed file to a swapped program, a step at a time in poll.
 * Settled file names select programs, start gives each a job, and advance moves the job from a
 * background read to a driver build and then to a swap or a report. Jobs and failures are keyed by
 * the program's address, so poll first drops those whose program is not in the list it is given.
 */
#include "render/ShaderReloader.h"

#include "common/Console.h"
#include "gpu/Shader.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

// Steady rather than wall-clock time, so a change of the system clock cannot upset the settling
// delay.
double secondsNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The folder as an absolute, normalised path without a trailing separator.
std::string folderKeyOf(const std::string& folder)
{
    // The added "x" makes both spellings of a folder agree: "src/Shader" and "src/Shader/" each
    // become ".../src/Shader/x", whose parent is ".../src/Shader". The path is made absolute from
    // the current directory, and links are not resolved.
    std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(folder) / "x").lexically_normal();
    return path.parent_path().string();
}

bool contains(const std::vector<Shader*>& programs, const Shader* shader)
{
    return std::find(programs.begin(), programs.end(), shader) != programs.end();
}

} // namespace

ShaderReloader::ShaderReloader(const std::string& folder, double settleSeconds, Reader stageReader)
    : watcher(folder)
    , settling(settleSeconds)
    , reader(std::move(stageReader))
    , folderKey(folderKeyOf(folder))
{
    if (!watcher.watching())
        errLine("Shader files are not watched (", watcher.error(), "); F9 still reloads them");
}

// The wait lies in the futures: one from std::async blocks in its destructor until its task has
// ended.
ShaderReloader::~ShaderReloader() = default;

bool ShaderReloader::parallelCompile() const { return ProgramRebuild::parallelCompile(); }

// Folders must be equal, not nested: a stage in "src/Shader/sub" does not match when "src/Shader"
// is watched.
bool ShaderReloader::watches(const std::string& stagePath, const std::string& name) const
{
    const std::filesystem::path path(stagePath);
    return path.filename() == name && folderKeyOf(path.parent_path().string()) == folderKey;
}

void ShaderReloader::poll(const std::vector<Shader*>& programs)
{
    const double now = secondsNow();
    for (const std::string& name : watcher.changes())
        settling.note(name, now);
    for (const FolderWatcher::Turn& turn : watcher.takeTurns()) {
        if (turn.resumed)
            outLine("Shader files are watched again: ", watcher.folder());
        else
            errLine("Shader files are no longer watched (", turn.why, "); F9 still reloads them");
    }
    const std::vector<std::string> changed = settling.takeSettled(now);
    // An overflow in the watcher rebuilds every program, as a request does.
    const bool all = allRequested || watcher.takeOverflow();
    allRequested = false;

    // Programs that went away take their rebuilds and failures with them; a read of theirs still
    // running is left to finish.
    for (Job& job : jobs) {
        if (job.shader && !contains(programs, job.shader)) {
            job.shader = nullptr;
            job.rebuild.reset();
        }
    }
    for (auto it = failed.begin(); it != failed.end();)
        it = contains(programs, it->first) ? std::next(it) : failed.erase(it);

    if (all || !changed.empty()) {
        // Forgotten at each new round, so an error that is still there after another save is
        // written again.
        reported.clear();
        if (!toldHowItCompiles) {
            toldHowItCompiles = true;
            outLine(parallelCompile()
                    ? "Shader reload: the driver offers parallel compiling, a program is swapped in once it says it is done"
                    : "Shader reload: the driver cannot compile in parallel, a reload compiles within one frame");
        }
        for (Shader* shader : programs) {
            if (!shader)
                continue;
            bool uses = all;
            for (const ShaderStage& stage : shader->stages)
                for (const std::string& name : changed)
                    uses = uses || watches(stage.path, name);
            if (uses)
                start(shader);
        }
    }
    // A finished job's future is either taken or ready, so erasing it here does not block the
    // frame.
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(), [&](Job& job) { return advance(job); }), jobs.end());
}

// Reads left behind by programs that went away are not counted.
int ShaderReloader::underWay() const
{
    return static_cast<int>(std::count_if(jobs.begin(), jobs.end(), [](const Job& job) { return job.shader; }));
}

void ShaderReloader::read(Job& job)
{
    job.readAgain = false;
    job.rebuild.reset();
    // The old future must be taken or ready by now, or this assignment would wait for it. The task
    // gets its own copies of the reader and the stages, so the job may change or move meanwhile.
    job.reading = std::async(std::launch::async, reader, job.stages);
}

void ShaderReloader::start(Shader* shader)
{
    // A newer change replaces a rebuild under way: the driver's part is dropped at once, a read
    // still running reads again when it is done.
    for (Job& job : jobs) {
        if (job.shader != shader)
            continue;
        job.stages = shader->stages;
        // A rebuild exists only once its read was taken, so a new read can start at once.
        if (job.rebuild)
            read(job);
        else
            job.readAgain = true;
        return;
    }
    Job job;
    job.shader = shader;
    job.stages = shader->stages;
    read(job);
    jobs.push_back(std::move(job));
}

bool ShaderReloader::advance(Job& job)
{
    // A wait of zero seconds only asks for the state.
    const auto readDone = [&] { return job.reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    if (!job.shader)
        return !job.reading.valid() || readDone();
    if (!job.rebuild) {
        if (!readDone())
            return false;
        // What was read is out of date; the new read replaces it unseen.
        if (job.readAgain) {
            read(job);
            return false;
        }
        job.rebuild = std::make_unique<ProgramRebuild>(job.reading.get());
    }
    if (!job.rebuild->poll())
        return false;
    const std::string label = programLabel(job.shader->stages);
    if (job.rebuild->succeeded()) {
        job.rebuild->swapInto(*job.shader);
        failed.erase(job.shader);
        ++swapped;
        outcome = "reloaded " + label;
        outLine("Shader reloaded: ", label);
    } else {
        report(job.shader, job.rebuild->failures());
        outcome = "kept the running program of " + label;
    }
    return true;
}

void ShaderReloader::report(Shader* shader, const std::vector<std::string>& lines)
{
    // Replaces the lines of the program's previous failure, while the filter below affects
    // standard error alone.
    failed[shader] = lines;
    for (const std::string& line : lines)
        if (reported.firstTime(line))
            errLine("Shader reload failed, the running program stays: ", line);
}

// With one program failing on lines a and b and another on a and c, the result holds a, b and c
// once each.
std::vector<std::string> ShaderReloader::failures() const
{
    std::vector<std::string> lines;
    for (const auto& [shader, programLines] : failed)
        for (const std::string& line : programLines)
            if (std::find(lines.begin(), lines.end(), line) == lines.end())
                lines.push_back(line);
    return lines;
}
