/*
 * Feeds raw frames to a child encoder through a pipe and publishes the video only after a clean
 * exit. The calls run start, then writeFrame for each frame, then finish. They share the pipe, the
 * child's pid and the temporary path, where -1 or an empty string means nothing is held. Failures
 * after those resources are taken go through fail, whose abandon releases whatever is still held,
 * so cleanup works from a half-done start and may be repeated.
 */
#include "VideoEncoder.h"

#include "VideoPlan.h"

#include "common/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point after(double seconds)
{
    // The clock counts in whole ticks, so fractional seconds need an explicit cast.
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

std::string secondsText(double seconds)
{
    // %g drops trailing zeros: 10.0 reads "10 s" and 0.5 reads "0.5 s".
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

} // namespace

VideoEncoder::VideoEncoder(EncoderDeadlines deadlines, std::string program)
    : deadlines(deadlines)
    , program(std::move(program))
{
}

VideoEncoder::~VideoEncoder()
{
    abandon();
}

// Callers build the reason, strerror text included, before the cleanup here can change errno.
bool VideoEncoder::fail(const std::string& reason)
{
    message = reason;
    abandon();
    return false;
}

bool VideoEncoder::start(const std::string& outputPath, int width, int height, int fps)
{
    // Widened before multiplying, so a large size does not overflow int; 1920 x 1080 gives 6220800
    // bytes.
    frameBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    // Only a regular file is replaced; a device (/dev/null for a dry run) takes the video in place.
    const WriteTarget target = writeTargetOf(outputPath);
    if (target.kind == WriteKind::Refused)
        return fail("cannot write " + outputPath + ": " + target.reason);
    if (target.kind == WriteKind::Pipe || target.kind == WriteKind::Stream)
        return fail("cannot write " + outputPath + ": an MP4 goes into a file or a device, not a pipe or this tool's output");
    inPlace = target.kind == WriteKind::Device;
    finalPath = target.path;
    std::string encoderOutput = finalPath;
    // Opening the output ourselves first tells an unwritable folder apart from an encoder
    // failure, with the system's reason.
    if (!inPlace) {
        // Set only for a regular file: abandon removes whatever this names, so it must stay empty
        // for a device.
        partialPath = video::temporaryPath(finalPath);
        encoderOutput = partialPath;
    }
    const int probe = inPlace ? ::open(finalPath.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)
                              : ::open(partialPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (probe < 0)
        return fail("cannot write " + outputPath + ": " + std::strerror(errno));
    ::close(probe);

    int fds[2];
    // Close-on-exec keeps the write end out of the child; holding a copy, it would never see the
    // end of its own input.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return fail(std::string("cannot start the video encoder: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    const std::vector<std::string> arguments = video::encoderArguments(width, height, fps, encoderOutput);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // These pointers borrow from arguments and program, which must stay unchanged until the spawn
    // returns.
    argv.front() = const_cast<char*>(program.c_str());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    // Stored before the spawn result is checked, so that fail closes it too.
    pipeFd = fds[1];
    // Our end does not block, so a frame the encoder does not take can be given up on in time.
    ::fcntl(pipeFd, F_SETFL, ::fcntl(pipeFd, F_GETFL) | O_NONBLOCK);
    // posix_spawnp returns the error number itself and leaves the pid unspecified, hence the reset
    // before cleanup.
    if (spawned != 0) {
        child = -1;
        return fail(spawned == ENOENT && program == "ffmpeg"
                ? "cannot start the video encoder: ffmpeg is not installed (Debian package ffmpeg)"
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
    auto deadline = after(deadlines.frameSeconds);
    while (written < frameBytes) {
        const ssize_t n = ::write(pipeFd, rgb + written, frameBytes - written);
        if (n > 0) {
            written += static_cast<size_t>(n);
            // A slow encoder that keeps taking bytes is working, not hung.
            deadline = after(deadlines.frameSeconds);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || errno != EAGAIN)
            return fail("the video encoder stopped taking frames (ffmpeg failed)");
        // Whole milliseconds, rounded down: with 0.4 ms left this is 0 and the frame is given up.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return fail("the video encoder took no frame data for " + secondsText(deadlines.frameSeconds) +
                ": stopped, no video written");
        // The result of poll is not needed, since the next write shows whether there is room; the
        // cap also keeps the timeout within int.
        pollfd ready {pipeFd, POLLOUT, 0};
        ::poll(&ready, 1, static_cast<int>(std::min<long long>(left, 1000)));
    }
    return true;
}

bool VideoEncoder::waitForChild(double seconds, int& status)
{
    const auto deadline = after(seconds);
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        // A reaped pid can be reused by another process, so it is forgotten at once and never
        // signalled later.
        if (done == child || (done < 0 && errno != EINTR)) {
            child = -1;
            return true;
        }
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void VideoEncoder::stopChild()
{
    // kill with -1 would signal every process this user may reach.
    if (child <= 0)
        return;
    int status = 0;
    ::kill(child, SIGTERM);
    if (waitForChild(deadlines.termSeconds, status))
        return;
    ::kill(child, SIGKILL);
    // SIGKILL cannot be caught, so this wait needs no deadline.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    child = -1;
}

bool VideoEncoder::finish()
{
    if (pipeFd < 0 || child < 0)
        return false;
    ::close(pipeFd);
    // The close is the encoder's end of input; clearing the descriptor keeps abandon from closing
    // it twice.
    pipeFd = -1;
    int status = 0;
    if (!waitForChild(deadlines.exitSeconds, status))
        return fail("the video encoder did not finish within " + secondsText(deadlines.exitSeconds) +
            " of the last frame: stopped, no video written");
    // Death by a signal is reported the shell's way, as 128 plus its number: SIGKILL (9) gives
    // 137.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the video encoder failed (ffmpeg exit status " +
            std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) + ")");
    if (!inPlace && std::rename(partialPath.c_str(), finalPath.c_str()) != 0)
        return fail("cannot move the video to " + finalPath + ": " + std::strerror(errno));
    // The temporary name is no longer ours, so the destructor must not remove it.
    partialPath.clear();
    return true;
}

void VideoEncoder::abandon()
{
    if (pipeFd >= 0) {
        ::close(pipeFd);
        pipeFd = -1;
    }
    stopChild();
    if (!partialPath.empty()) {
        std::remove(partialPath.c_str());
        partialPath.clear();
    }
}
