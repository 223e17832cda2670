#include "VideoEncoder.h"

#include "VideoPlan.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

VideoEncoder::~VideoEncoder()
{
    abandon();
}

bool VideoEncoder::fail(const std::string& reason)
{
    message = reason;
    abandon();
    return false;
}

bool VideoEncoder::start(const std::string& outputPath, int width, int height, int fps)
{
    finalPath = outputPath;
    partialPath = video::temporaryPath(outputPath);
    frameBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    // Writing the temporary file ourselves first tells an unwritable folder apart from an
    // encoder failure, with the system's reason.
    const int probe = ::open(partialPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (probe < 0)
        return fail("cannot write " + outputPath + ": " + std::strerror(errno));
    ::close(probe);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return fail(std::string("cannot start the video encoder: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    const std::vector<std::string> arguments = video::encoderArguments(width, height, fps, partialPath);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    pipeFd = fds[1];
    if (spawned != 0) {
        child = -1;
        return fail(spawned == ENOENT ? "cannot start the video encoder: ffmpeg is not installed (Debian package ffmpeg)"
                                      : std::string("cannot start the video encoder: ") + std::strerror(spawned));
    }
    // An encoder that dies must show up as a failed write, not end this process.
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

bool VideoEncoder::writeFrame(const unsigned char* rgb)
{
    if (pipeFd < 0)
        return false;
    size_t written = 0;
    while (written < frameBytes) {
        const ssize_t n = ::write(pipeFd, rgb + written, frameBytes - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail("the video encoder stopped taking frames (ffmpeg failed)");
        written += static_cast<size_t>(n);
    }
    return true;
}

bool VideoEncoder::finish()
{
    if (pipeFd < 0 || child < 0)
        return false;
    ::close(pipeFd);
    pipeFd = -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    child = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the video encoder failed (ffmpeg exit status " +
            std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) + ")");
    if (std::rename(partialPath.c_str(), finalPath.c_str()) != 0)
        return fail("cannot move the video to " + finalPath + ": " + std::strerror(errno));
    partialPath.clear();
    return true;
}

void VideoEncoder::abandon()
{
    if (pipeFd >= 0) {
        ::close(pipeFd);
        pipeFd = -1;
    }
    if (child > 0) {
        ::kill(child, SIGTERM);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        child = -1;
    }
    if (!partialPath.empty()) {
        std::remove(partialPath.c_str());
        partialPath.clear();
    }
}
