#include "CaptureRun.h"

#include "CaptureReport.h"
#include "CaptureSession.h"
#include "FrameTable.h"
#include "PassByPass.h"
#include "ReferenceImage.h"
#include "gpu/HiddenGLWindow.h"
#include "OutputLines.h"
#include "ProcessStatistics.h"
#include "ProgressLine.h"
#include "common/FrameStatistics.h"

#include "animation/Animator.h"
#include "camera/Camera.h"
#include "common/AtomicFile.h"
#include "common/Console.h"
#include "common/StartupProfile.h"
#include "gpu/Screenshot.h"
#include "render/OverdrawTally.h"
#include "render/PassProfiler.h"
#include "scene/Scene.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string glText(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Where the figures were measured: the driver, and how much of the machine was free.
void reportMachine(CaptureReport& report, const LoadAverages& load)
{
    report.addText("gl_vendor", glText(GL_VENDOR));
    report.addText("gl_renderer", glText(GL_RENDERER));
    report.addText("gl_version", glText(GL_VERSION));
    report.add("cores", availableCores(), 0);
    if (load.known) {
        report.add("load_1m", load.oneMinute, 2);
        report.add("load_5m", load.fiveMinutes, 2);
        report.add("load_15m", load.fifteenMinutes, 2);
    }
}

bool writeFiguresFile(const std::string& path, const std::string& contents)
{
    std::string error;
    if (replaceFileContents(path, contents, error))
        return true;
    errLine("cannot write ", path, ": ", error);
    return false;
}

// Reads the reference before any rendering, so a wrong path costs nothing; 0 when it is usable.
int loadReference(const CaptureOptions& options, RgbImage& reference)
{
    std::string error;
    if (!readReferenceImage(options.refImage, reference, error)) {
        errLine("cannot read the reference ", options.refImage, ": ", error);
        return 5;
    }
    if (reference.width != options.width || reference.height != options.height) {
        errLine("the reference ", options.refImage, " is ", reference.width, "x", reference.height,
            ", the frames are ", options.width, "x", options.height);
        return 5;
    }
    return 0;
}

bool shouldWrite(const CaptureOptions& options, int frameNumber)
{
    if (options.outDir.empty())
        return false;
    if (options.every == 0)
        return frameNumber == options.frames;
    return frameNumber % options.every == 0;
}

void writeFrame(const CaptureOptions& options, int frameNumber)
{
    char name[64];
    std::snprintf(name, sizeof name, "frame_%05d.png", frameNumber);
    const std::string path = (std::filesystem::path(options.outDir) / name).string();
    if (!saveFramebufferPng(path, options.width, options.height))
        errLine("cannot write ", path);
}

// The program's own CPU work of a frame without the driver: the camera's matrices, the
// animators' hierarchy walks and the uniform-location lookups of every object draw.
double ownCpuMillisecondsPerFrame(Scene& scene, Camera& camera)
{
    constexpr int repetitions = 200;
    const Clock::time_point start = Clock::now();
    float sink = 0.0f;
    for (int i = 0; i < repetitions; ++i) {
        const glm::mat4 viewProjection = camera.getProjectionMatrix() * camera.getViewMatrix();
        sink += viewProjection[0][0];
        for (SceneObject& object : scene.objects) {
            if (object.animated && object.animator)
                object.animator->update(0.0f);
            for (Shader* shader : {&scene.depthShader, &scene.pointDepthShader, &scene.lightingShader})
                sink += static_cast<float>(shader->getUniformLocation("modelMatrix"));
        }
    }
    if (sink == 12345.0f)
        outLine();
    return millisecondsSince(start) / repetitions;
}

// Frames drawn once files opened during the run are in the town, for the median with them.
constexpr int framesAfterArrival = 30;

// Every frame's time, then the medians before the files were opened, while they were on their
// way (with the slowest of those frames, the one that took them in included) and after.
void reportArrival(CaptureReport& report, const std::vector<FrameRow>& rows, int openedFrame, int arrivedFrame,
    double secondsToDrawn)
{
    std::vector<double> before, arriving, after;
    for (const FrameRow& row : rows) {
        outLine("frame ", row.frame, ": ", fixedDecimals(row.milliseconds, 1), " ms");
        if (row.frame < openedFrame)
            before.push_back(row.milliseconds);
        else if (arrivedFrame == 0 || row.frame <= arrivedFrame)
            arriving.push_back(row.milliseconds);
        else
            after.push_back(row.milliseconds);
    }
    report.add("add_opened_frame", openedFrame, 0);
    report.add("add_arrived_frame", arrivedFrame, 0);
    report.add("add_s_until_drawn", secondsToDrawn);
    if (!before.empty())
        report.add("add_frame_ms_median_before", median(before));
    if (!arriving.empty()) {
        report.add("add_frame_ms_median_arriving", median(arriving));
        report.add("add_frame_ms_max_arriving", maximum(arriving));
    }
    if (arrivedFrame > 0 && rows.size() > 0) {
        for (const FrameRow& row : rows)
            if (row.frame == arrivedFrame)
                report.add("add_frame_ms_taking_in", row.milliseconds);
    }
    if (!after.empty())
        report.add("add_frame_ms_median_after", median(after));
}

} // namespace

int runCapture(const CaptureOptions& options)
{
    RgbImage reference;
    if (!options.refImage.empty()) {
        if (const int status = loadReference(options, reference))
            return status;
    }
    // Read before this run's own work adds to it.
    const LoadAverages load = readLoadAverages();

    HiddenGLWindow window(options.width, options.height, "eldvarra-capture");
    if (!window.ok()) {
        errLine(window.error());
        return 1;
    }

    if (!options.passesDir.empty())
        return writePassByPass(options);

    // Process start to a current context with its functions loaded.
    const double windowSeconds = secondsSinceProcessStart();

    int status = 0;
    {
        CaptureReport report;
        reportMachine(report, load);

        const Clock::time_point setupStart = Clock::now();
        StartupProfile startupStages;
        CaptureSession session(options, &startupStages);
        const double setupSeconds = millisecondsSince(setupStart) / 1000.0;

        FrameTable table;
        table.rows.reserve(static_cast<size_t>(options.frames + options.profileFrames));
        RgbImage lastFrame;
        double startupSeconds = 0.0;
        double firstFrameMilliseconds = 0.0;
        Clock::time_point frameStart = Clock::now();
        const Clock::time_point loopStart = frameStart;
        ProgressLine progress(options.frames, stderr);
        // The overdraw view's counts, read back after each pass of the frames below (not of the
        // warm-up or profiled ones); the readings add to those frames' times.
        OverdrawTally overdrawCounts;
        const bool countOverdraw = session.scene && session.frame.view.debug.view == DebugView::Overdraw;
        // --add-at-frame: the frame the files arrive in, and the run's end moved past it.
        int finalFrame = options.frames;
        int arrivedFrame = 0;
        double secondsToDrawn = 0.0;
        Clock::time_point openedAt;
        for (int frame = 1; frame <= finalFrame; ++frame) {
            if (options.addAtFrame > 0 && frame == options.addAtFrame) {
                openedAt = Clock::now();
                session.openFilesNow();
            }
            if (countOverdraw)
                session.scene->frames.overdrawTally = &overdrawCounts;
            session.renderFrame();
            if (countOverdraw)
                session.scene->frames.overdrawTally = nullptr;
            // Writing and reading frames back is the tool's work, not the frame's: left out of its time.
            const Clock::time_point outputStart = Clock::now();
            if (shouldWrite(options, frame))
                writeFrame(options, frame);
            if (frame == options.frames && !options.refImage.empty())
                lastFrame = session.readImage();
            const double outputMilliseconds = millisecondsSince(outputStart);
            window.present();
            const Clock::time_point now = Clock::now();
            const double milliseconds =
                std::chrono::duration<double, std::milli>(now - frameStart).count() - outputMilliseconds;
            if (frame == 1) {
                // The first frame carries the driver's first-use work; it is start-up, not a frame time.
                startupSeconds = secondsSinceProcessStart();
                firstFrameMilliseconds = milliseconds;
                // Warm-up: the same picture again (no time passes in the scene, so the frames that
                // follow show what they would without it), until caches and the driver settle.
                for (int w = 0; w < options.warmup && options.frames > 1; ++w) {
                    session.renderFrame(0.0f);
                    window.present();
                }
            } else {
                table.rows.push_back(FrameRow {frame, milliseconds, {}});
            }
            if (options.addAtFrame > 0 && frame >= options.addAtFrame && arrivedFrame == 0) {
                if (!session.filesOnTheirWay()) {
                    // The frame that took the last file in has drawn it.
                    arrivedFrame = frame;
                    secondsToDrawn = millisecondsSince(openedAt) / 1000.0;
                    finalFrame = std::max(finalFrame, frame + framesAfterArrival);
                } else if (frame == finalFrame) {
                    ++finalFrame;
                }
            }
            frameStart = Clock::now();
            progress.update(frame, millisecondsSince(loopStart) / 1000.0);
        }
        progress.finish();
        std::vector<double> frameMilliseconds;
        for (const FrameRow& row : table.rows)
            frameMilliseconds.push_back(row.milliseconds);
        // A single frame is its own sample, as before warm-up existed.
        if (frameMilliseconds.empty())
            frameMilliseconds.push_back(firstFrameMilliseconds);

        if (options.addAtFrame > 0)
            reportArrival(report, table.rows, options.addAtFrame, arrivedFrame, secondsToDrawn);
        report.add("startup_s", startupSeconds);
        report.add("setup_s", setupSeconds);
        // Where start-up goes: the window, then each stage of the scene's set-up.
        report.add("startup_window_s", windowSeconds);
        for (const auto& [stage, seconds] : startupStages.figures())
            report.add("startup_" + stage + "_s", seconds);
        report.add("first_frame_ms", firstFrameMilliseconds);
        report.add("frames", options.frames);
        report.add("warmup_frames", options.frames > 1 ? options.warmup : 0, 0);
        report.add("frame_ms_min", minimum(frameMilliseconds));
        report.add("frame_ms_median", median(frameMilliseconds));
        report.add("frame_ms_mean", mean(frameMilliseconds));
        report.add("frame_ms_p95", percentile(frameMilliseconds, 0.95));
        report.add("frame_ms_p99", percentile(frameMilliseconds, 0.99));
        report.add("frame_ms_max", maximum(frameMilliseconds));
        if (!options.viewName.empty())
            report.addText("view", options.viewName);
        if (countOverdraw) {
            // Fragments per window pixel that each window pass added, averaged over the frames.
            for (Pass pass : {Pass::Lit, Pass::Terrain, Pass::Sky})
                report.add(std::string("overdraw_") + PassProfiler::name(pass), overdrawCounts.meanPerPixel(pass));
            report.add("overdraw_frame", overdrawCounts.framePerPixel());
        }

        if (session.scene && options.profileFrames > 0) {
            // One profiler read after every frame, so each frame's passes reach the table and the
            // medians below are those the profiler would give over all the frames.
            PassProfiler profiler;
            std::array<std::vector<double>, passCount> wall;
            std::array<std::vector<double>, passCount> query;
            std::array<std::vector<double>, passCount> processCpu;
            for (int i = 0; i < passCount; ++i)
                table.passNames.push_back(PassProfiler::name(static_cast<Pass>(i)));
            for (int frame = 0; frame < options.profileFrames; ++frame) {
                profiler.reset();
                const Clock::time_point start = Clock::now();
                session.renderFrame(&profiler);
                window.present();
                FrameRow row {options.frames + 1 + frame, millisecondsSince(start), {}};
                for (int i = 0; i < passCount; ++i) {
                    const Pass pass = static_cast<Pass>(i);
                    wall[i].push_back(profiler.wallMilliseconds(pass));
                    query[i].push_back(profiler.queryMilliseconds(pass));
                    processCpu[i].push_back(profiler.processCpuMilliseconds(pass));
                    row.passMilliseconds.push_back(wall[i].back());
                }
                table.rows.push_back(row);
            }
            report.add("profile_frames", options.profileFrames, 0);
            for (int i = 0; i < passCount; ++i)
                report.add("ms_" + table.passNames[i], median(wall[i]));
            for (int i = 0; i < passCount; ++i)
                report.add("gpu_ms_" + table.passNames[i], median(query[i]));
            for (int i = 0; i < passCount; ++i)
                report.add("proc_cpu_ms_" + table.passNames[i], median(processCpu[i]));
            report.add("cpu_ms_frame", ownCpuMillisecondsPerFrame(*session.scene, session.camera));
        }
        report.add("peak_rss_mb", peakResidentMegabytes());

        bool differs = false;
        if (!options.refImage.empty()) {
            const ReferenceComparison comparison = compareWithReference(lastFrame, reference, options.refThreshold);
            differs = comparison.differs;
            report.add("ref_diff_fraction", comparison.differingFraction, 6);
            report.add("ref_differs", differs ? 1 : 0, 0);
            if (differs)
                errLine("frame ", options.frames, " differs from the reference ", options.refImage, ": ",
                    fixedDecimals(comparison.differingFraction, 4), " of its pixels are over ", referenceChannelLimit,
                    " levels off, more than ", fixedDecimals(options.refThreshold, 4));
        }

        outLines(report.lines());
        bool written = true;
        if (!options.csvFile.empty())
            written = writeFiguresFile(options.csvFile, table.csv()) && written;
        if (!options.jsonFile.empty())
            written = writeFiguresFile(options.jsonFile, report.json(options, session.frame.view.techniques)) && written;

        if (glGetError() != GL_NO_ERROR)
            status = 3;
        else if (!written)
            status = 6;
        else if (differs)
            status = 4;
        else if (session.refusedAFile())
            status = addRefusedStatus;
    }
    return status;
}
