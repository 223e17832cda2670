/*
 * Turns a recorded camera flight into a video, one rendered frame after another. The flight is
 * first read only for its time span, which fixes the frame count; count and step go into a copy of
 * the options, which the session takes and from which it loads the path again to move the camera.
 * Each turn of the loop draws, reads the pixels back and hands them to the encoder, after checking
 * a flag that the signal handler sets.
 */
#include "FlightVideo.h"

#include "CaptureOptions.h"
#include "CaptureReport.h"
#include "CaptureSession.h"
#include "gpu/HiddenGLWindow.h"
#include "ProgressLine.h"
#include "VideoEncoder.h"
#include "VideoPlan.h"

#include "camera/CameraPath.h"
#include "common/Console.h"
#include "common/InputFile.h"
#include "common/LineReports.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A signal handler may portably write only a flag of this kind. The frame loop polls it, and
// nothing resets it.
volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int) { interrupted = 1; }

struct FlightSpan {
    bool readable = false;
    double first = 0.0;
    double last = 0.0;
    std::string problem; // why the file itself could not be read
};

// The first and last time stamps of the flight file, read as playback reads them. Bad lines are
// reported when the session loads the path; here they are only passed over.
FlightSpan readFlightSpan(const std::string& path)
{
    FlightSpan span;
    const InputFile file = readInputFile(path, maxPathFileBytes);
    if (!file.read()) {
        span.problem = file.reason;
        return span;
    }
    std::ostringstream ignored;
    LineReports reports(ignored, path);
    const std::vector<CameraPose> poses = parseCameraPath(file.text, reports);
    if (poses.empty())
        return span;
    // Stays false, with problem empty, for a file that was read but holds no pose, so the caller
    // can tell the two failures apart.
    span.readable = true;
    span.first = poses.front().time;
    span.last = poses.back().time;
    return span;
}

} // namespace

int renderFlightVideo(const CaptureOptions& requested)
{
    const FlightSpan span = readFlightSpan(requested.pathFile);
    if (!span.problem.empty()) {
        errLine("cannot read the flight ", requested.pathFile, ": ", span.problem);
        return 1;
    }
    if (!span.readable) {
        errLine("cannot read the flight ", requested.pathFile, ": no camera pose in it (or no such file)");
        return 1;
    }
    CaptureOptions options = requested;
    options.frames = video::frameCount(span.first, span.last, options.fps);
    if (options.frames == 0) {
        errLine("the flight ", requested.pathFile, " lasts more than ", fixedDecimals(video::maxFlightSeconds / 3600.0, 0),
            " hours: not rendered");
        return 1;
    }
    // The clock advances after drawing, so frame n shows scene time (n - 1) / fps: at 25 fps the
    // step is 0.04 s and frame 26 shows second 1. Set before the session is made, as it keeps its
    // own copy of the options.
    options.step = 1.0 / options.fps;

    VideoEncoder encoder;
    if (!encoder.start(options.videoFile, options.width, options.height, options.fps)) {
        errLine(encoder.error());
        return 1;
    }
    HiddenGLWindow window(options.width, options.height, "eldvarra-capture");
    if (!window.ok()) {
        errLine(window.error());
        return 1;
    }

    // Ctrl-C stops at the next frame and removes the unfinished file.
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    CaptureSession session(options);
    ProgressLine progress(options.frames, stderr);
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 1; frame <= options.frames; ++frame) {
        session.renderFrame();
        // Read before present(): a swap leaves the back buffer's contents undefined.
        const RgbImage image = session.readImage();
        window.present();
        if (interrupted) {
            progress.finish();
            errLine("interrupted: no video written");
            // 128 + 2, the shell's status for SIGINT; a SIGTERM ends here with the same value.
            return 130;
        }
        if (!encoder.writeFrame(image.pixels.data())) {
            progress.finish();
            errLine(encoder.error());
            return 1;
        }
        progress.update(frame, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    progress.finish();
    if (!encoder.finish()) {
        errLine(encoder.error());
        return 1;
    }
    outLine("video: ", options.videoFile);
    outLine("video_frames: ", options.frames);
    outLine("video_fps: ", options.fps);
    return session.refusedAFile() ? addRefusedStatus : 0;
}
