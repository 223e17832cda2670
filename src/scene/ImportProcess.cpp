#include "scene/ImportProcess.h"

#include "scene/ImportExit.h"
#include "scene/ImportWire.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// How often a wait looks at the deadline and at a closing viewer.
constexpr int pollMilliseconds = 50;

bool isExecutable(const std::string& path) { return !path.empty() && ::access(path.c_str(), X_OK) == 0; }

struct Spawned {
    pid_t pid = -1;
    int output = -1; // the read end of the child's standard output
    std::string error;
};

Spawned spawnImporter(const std::vector<std::string>& arguments)
{
    Spawned spawned;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        spawned.error = std::strerror(errno);
        return spawned;
    }
    // A larger pipe lets the child write a large import in far fewer turns; the default stands
    // where the system will not give more.
    ::fcntl(pipeEnds[0], F_SETPIPE_SZ, 1 << 20);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int status = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (status != 0) {
        ::close(pipeEnds[0]);
        spawned.error = std::strerror(status);
        return spawned;
    }
    spawned.pid = pid;
    spawned.output = pipeEnds[0];
    return spawned;
}

enum class Ending { Finished, Deadline, Stopped, TooLarge };

// Reads the child's whole output, up to the stream's limit, until it closes its end, the deadline
// passes or the viewer closes.
Ending readOutput(
    int fd, std::string& bytes, std::chrono::steady_clock::time_point deadline, const std::atomic<bool>* cancel)
{
    // Read straight into the stream's end, a megabyte at a time: a large model is a hundred
    // megabytes or more, and a small block costs a poll and a copy each.
    constexpr std::size_t block = std::size_t(1) << 20;
    for (;;) {
        if (cancel != nullptr && cancel->load())
            return Ending::Stopped;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return Ending::Deadline;
        pollfd wanted {fd, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, pollMilliseconds);
        if (ready < 0 && errno != EINTR)
            return Ending::Finished;
        if (ready <= 0)
            continue;
        const std::size_t held = bytes.size();
        if (bytes.capacity() < held + block)
            bytes.reserve(std::max(held * 2, held + block));
        bytes.resize(held + block);
        const ssize_t n = ::read(fd, &bytes[held], block);
        bytes.resize(held + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return Ending::Finished;
        if (bytes.size() > importwire::maxStreamBytes)
            return Ending::TooLarge;
    }
}

int reap(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::string signalWords(int signal)
{
    const char* words = ::strsignal(signal);
    return words != nullptr ? words : "signal " + std::to_string(signal);
}

// The refusal for a process that did not end with a result; empty when it did.
std::string endingRefusal(Ending ending, int status, const ImportLimits& limits)
{
    const std::string tookLonger = "took longer than ";
    switch (ending) {
    case Ending::Deadline:
        return tookLonger + std::to_string(limits.deadlineSeconds) + " s";
    case Ending::Stopped:
        return "the viewer is closing";
    case Ending::TooLarge:
        return "sent a malformed result";
    case Ending::Finished:
        break;
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (signal == SIGXCPU)
            return tookLonger + std::to_string(limits.cpuSeconds) + " s of processor time";
        return "the importer stopped: " + signalWords(signal);
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == importexit::ok)
        return {};
    if (code == importexit::outOfMemory)
        return "ran out of memory";
    if (code == importexit::sandboxFailed)
        return "the importer could not close itself off";
    return "the importer stopped with status " + std::to_string(code);
}

// Lines from the process reach the terminal and the panel: one short line each, whatever it sent.
void tidyLine(std::string& line)
{
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    if (line.size() > maxRefusalLength * 4)
        line = line.substr(0, maxRefusalLength * 4 - 3) + "...";
}

// What the viewer relies on beyond the stream's own form: the bounds it sizes and places the
// model by are the ones its vertices give, and every line it prints is one line.
bool checkReceived(UserModelImport& received)
{
    tidyLine(received.error);
    for (std::string& report : received.model.reports)
        tidyLine(report);
    for (ImportedTexture& texture : received.model.textures)
        tidyLine(texture.report);
    for (ImportedMesh& mesh : received.model.meshes)
        tidyLine(mesh.skippedReport);
    if (!received.ok())
        return true;
    glm::vec3 low, high;
    if (!measureBounds(received.model, low, high))
        return false;
    const float reach = std::max(glm::length(low), glm::length(high));
    if (!(reach <= maxUserCoordinate))
        return false;
    received.boundsMin = low;
    received.boundsMax = high;
    return true;
}

} // namespace

std::string importerPath()
{
    if (const char* chosen = std::getenv("ELDVARRA_IMPORTER"))
        return chosen;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::string beside = (self.parent_path() / "eldvarra-import").string();
        if (isExecutable(beside))
            return beside;
    }
#ifdef ELDVARRA_BUILT_IMPORTER
    return ELDVARRA_BUILT_IMPORTER;
#else
    return "eldvarra-import";
#endif
}

UserModelImport importUserModelIsolated(
    const std::string& path, int maxTextureDimension, const ImportLimits& limits, const std::atomic<bool>* cancel)
{
    UserModelImport result;
    result.path = path;
    result.name = std::filesystem::path(path).filename().string();
    result.error = refusalBeforeReading(path);
    if (!result.ok())
        return result;
    if (cancel != nullptr && cancel->load()) {
        result.error = "the viewer is closing";
        return result;
    }
    const std::string importer = importerPath();
    if (!isExecutable(importer)) {
        result.error = "the importer " + importer + " is missing";
        return result;
    }
    const Spawned child = spawnImporter({importer, "--max-texture", std::to_string(maxTextureDimension),
        "--memory-mb", std::to_string(limits.memoryMegabytes), "--cpu-seconds", std::to_string(limits.cpuSeconds),
        "--", path});
    if (child.pid < 0) {
        result.error = "the importer cannot be started: " + child.error;
        return result;
    }
    std::string bytes;
    const Ending ending = readOutput(child.output, bytes,
        std::chrono::steady_clock::now() + std::chrono::seconds(limits.deadlineSeconds), cancel);
    ::close(child.output);
    if (ending != Ending::Finished)
        ::kill(child.pid, SIGKILL);
    const int status = reap(child.pid);

    const std::string refusal = endingRefusal(ending, status, limits);
    if (!refusal.empty()) {
        result.error = refusal;
        return result;
    }
    UserModelImport received;
    std::vector<std::size_t> decodeHere;
    std::string why;
    if (!importwire::decode(bytes, received, why, &decodeHere)) {
        result.error = "sent a malformed result";
        return result;
    }
    received.path = path;
    received.name = result.name;
    if (!checkReceived(received)) {
        result.error = "sent a malformed result";
        return result;
    }
    // Pictures the process leaves to the viewer's own reader (DDS).
    for (std::size_t position : decodeHere) {
        ImportedTexture& texture
            = position < received.model.textures.size() ? received.model.textures[position] : received.model.defaultDiffuse;
        decodeImportedTexture(texture, received.model.userModel, maxTextureDimension);
    }
    return received;
}

