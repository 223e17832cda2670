// The import process: reads one model file the user opened, inside the sandbox, and writes the
// import to standard output in the viewer's stream form. The viewer starts it once per file and
// trusts nothing it sends.
//
//   eldvarra-import [--max-texture N] [--memory-mb N] [--cpu-seconds N] FILE
//   eldvarra-import --probe FOLDER    (tries what the sandbox forbids and prints what happened)
#include "ImportSandbox.h"

#include "model/ModelImport.h"
#include "scene/ImportExit.h"
#include "scene/ImportLimits.h"
#include "scene/ImportWire.h"
#include "scene/UserModelImport.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(ELDVARRA_SANITIZED)
// A crash inside the importing library is an outcome the viewer reports by its signal, not a
// finding of the sanitizers; everything else they catch still ends the process with a report.
extern "C" const char* __asan_default_options() { return "handle_segv=0"; }
#endif

namespace {

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void say(const std::string& line)
{
    const std::string text = line + "\n";
    writeAll(STDOUT_FILENO, text.data(), text.size());
}

bool number(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value >= low && value <= high;
}

std::string folderOf(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return (error ? std::filesystem::path(path) : absolute).parent_path().string();
}

// Each forbidden step, and one allowed read, with what the sandbox made of it.
int probe(const std::string& folder)
{
    const SandboxOutcome outcome = enterImportSandbox(folder, SandboxLimits());
    if (!outcome.ok) {
        say("sandbox: " + outcome.error);
        return importexit::sandboxFailed;
    }
    say(std::string("landlock: ") + (outcome.landlocked ? "on" : "off"));
    const auto result = [](const char* what, bool worked) { say(std::string(what) + ": " + (worked ? "allowed" : "refused")); };
    const int inside = ::open((folder + "/readable").c_str(), O_RDONLY | O_CLOEXEC);
    result("read inside", inside >= 0);
    const int outside = ::open("/etc/passwd", O_RDONLY | O_CLOEXEC);
    result("read outside", outside >= 0);
    const int created = ::open((folder + "/created").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    result("create", created >= 0);
    const int written = ::open((folder + "/readable").c_str(), O_WRONLY | O_CLOEXEC);
    result("open for writing", written >= 0);
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    result("socket", sock >= 0);
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    result("fork", child > 0);
    char* const arguments[] = {const_cast<char*>("/bin/true"), nullptr};
    ::execv("/bin/true", arguments);
    result("exec", false);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    long maxTexture = 16384;
    SandboxLimits limits;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        long value = 0;
        if (option == "--probe" && i + 1 < argc)
            ::_exit(probe(argv[i + 1]));
        if (option == "--max-texture" && i + 1 < argc && number(argv[i + 1], 1, 1 << 20, value)) {
            maxTexture = value;
            ++i;
        } else if (option == "--memory-mb" && i + 1 < argc && number(argv[i + 1], minImportMemoryMegabytes, maxImportMemoryMegabytes, value)) {
            limits.memoryMegabytes = static_cast<std::size_t>(value);
            ++i;
        } else if (option == "--cpu-seconds" && i + 1 < argc && number(argv[i + 1], minImportSeconds, maxImportSeconds, value)) {
            limits.cpuSeconds = static_cast<int>(value);
            ++i;
        } else if (option == "--" && i + 1 == argc - 1) {
            path = argv[++i];
        } else if (option.rfind("--", 0) != 0 && i == argc - 1) {
            path = option;
        } else {
            say("usage: eldvarra-import [--max-texture N] [--memory-mb N] [--cpu-seconds N] FILE");
            return importexit::usage;
        }
    }
    if (path.empty()) {
        say("usage: eldvarra-import [--max-texture N] [--memory-mb N] [--cpu-seconds N] FILE");
        return importexit::usage;
    }
    // Out of memory at any allocation ends the process with a status of its own, so the viewer
    // can say so (rather than a library catching it half-way).
    std::set_new_handler([] { ::_exit(importexit::outOfMemory); });
    const SandboxOutcome sandbox = enterImportSandbox(folderOf(path), limits);
    if (!sandbox.ok) {
        std::string line = "Cannot open the importer's sandbox: " + sandbox.error + "\n";
        writeAll(STDERR_FILENO, line.data(), line.size());
        return importexit::sandboxFailed;
    }

    UserModelImport import = importUserModel(path, static_cast<int>(maxTexture));
    // Assimp's clips are bound here, against the import's own bone map, so that what crosses
    // the pipe is plain data; the upload's model copies that map unchanged.
    if (import.ok() && import.clipSource.scene != nullptr) {
        for (unsigned i = 0; i < import.clipNames.size(); ++i)
            import.boundClips.emplace_back(import.clipSource, i, import.model.boneBindings, import.model.boneCount);
    }
    if (import.boundClips.size() != import.clipNames.size())
        import.clipNames.resize(import.boundClips.size());
    const std::string stream = importwire::encode(import);
    const bool sent = writeAll(STDOUT_FILENO, stream.data(), stream.size());
    // Nothing the import built needs taking apart: the process ends here.
    ::_exit(sent ? importexit::ok : importexit::cannotWrite);
}
