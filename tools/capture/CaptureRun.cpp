#include "CaptureRun.h"

#include "CaptureSession.h"
#include "gpu/HiddenGLWindow.h"
#include "ProcessStatistics.h"
#include "ProgressLine.h"
#include "common/FrameStatistics.h"

#include "animation/Animator.h"
#include "camera/Camera.h"
#include "common/StartupProfile.h"
#include "gpu/Screenshot.h"
#include "render/PassProfiler.h"
#include "scene/Scene.h"

#include <GL/glew.h>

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

void printFigure(const char* name, double value)
{
    std::printf("%s: %.3f\n", name, value);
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
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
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
        std::printf("\n");
    return millisecondsSince(start) / repetitions;
}

} // namespace

int runCapture(const CaptureOptions& options)
{
    HiddenGLWindow window(options.width, options.height, "eldvarra-capture");
    if (!window.ok()) {
        std::fprintf(stderr, "%s\n", window.error().c_str());
        return 1;
    }

    // Process start to a current context with its functions loaded.
    const double windowSeconds = secondsSinceProcessStart();

    int status = 0;
    {
        const Clock::time_point setupStart = Clock::now();
        StartupProfile startupStages;
        CaptureSession session(options, &startupStages);
        const double setupSeconds = millisecondsSince(setupStart) / 1000.0;

        std::vector<double> frameMilliseconds;
        frameMilliseconds.reserve(static_cast<size_t>(options.frames));
        double startupSeconds = 0.0;
        Clock::time_point frameStart = Clock::now();
        const Clock::time_point loopStart = frameStart;
        ProgressLine progress(options.frames, stderr);
        for (int frame = 1; frame <= options.frames; ++frame) {
            session.renderFrame();
            if (shouldWrite(options, frame))
                writeFrame(options, frame);
            window.present();
            if (frame == 1)
                startupSeconds = secondsSinceProcessStart();
            const Clock::time_point now = Clock::now();
            frameMilliseconds.push_back(std::chrono::duration<double, std::milli>(now - frameStart).count());
            frameStart = now;
            progress.update(frame, millisecondsSince(loopStart) / 1000.0);
        }
        progress.finish();
        // The first frame carries the driver's first-use work; it is start-up, not a frame time.
        const double firstFrameMilliseconds = frameMilliseconds.empty() ? 0.0 : frameMilliseconds.front();
        if (frameMilliseconds.size() > 1)
            frameMilliseconds.erase(frameMilliseconds.begin());

        printFigure("startup_s", startupSeconds);
        printFigure("setup_s", setupSeconds);
        // Where start-up goes: the window, then each stage of the scene's set-up.
        printFigure("startup_window_s", windowSeconds);
        for (const auto& [stage, seconds] : startupStages.figures())
            printFigure(("startup_" + stage + "_s").c_str(), seconds);
        printFigure("first_frame_ms", firstFrameMilliseconds);
        printFigure("frames", options.frames);
        printFigure("frame_ms_median", median(frameMilliseconds));
        printFigure("frame_ms_p95", percentile(frameMilliseconds, 0.95));
        printFigure("frame_ms_mean", mean(frameMilliseconds));

        if (session.scene && options.profileFrames > 0) {
            PassProfiler profiler;
            for (int frame = 0; frame < options.profileFrames; ++frame) {
                session.renderFrame(&profiler);
                window.present();
            }
            profiler.printFigures(stdout);
            printFigure("cpu_ms_frame", ownCpuMillisecondsPerFrame(*session.scene, session.camera));
        }
        printFigure("peak_rss_mb", peakResidentMegabytes());
        std::fflush(stdout);
        if (glGetError() != GL_NO_ERROR)
            status = 3;
    }
    return status;
}
