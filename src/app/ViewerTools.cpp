/*
 * Carries out the viewer's side tools in two steps: perform() mostly just raises flags, and the
 * calls made during a frame pick them up and do the work. Statistics and the panel share one
 * profiler and one frame counter, which run while either of them wants figures. About once a
 * second frameEnded() turns what they gathered into lastFigures and starts them afresh.
 */
#include "app/ViewerTools.h"

#include "common/Console.h"
#include "gpu/Screenshot.h"
#include "render/PassProfiler.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

std::string screenshotFileName(const std::tm& localTime, int milliseconds)
{
    // The finished name takes 44 characters and the terminator. tm_year counts from 1900 and
    // tm_mon from 0, hence the additions; the padding turns 42 ms into 042, so names sort by time.
    char name[64];
    std::snprintf(name, sizeof name, "screenshots/eldvarra-%04d%02d%02d-%02d%02d%02d-%03d.png",
        localTime.tm_year + 1900, localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min,
        localTime.tm_sec, milliseconds);
    return name;
}

bool FrameCounter::add(float deltaTime)
{
    // Nothing is cleared here: frames of 0.4 s give 0.4, 0.8, then 1.2 and true, and it stays true
    // until the caller resets.
    ++frames;
    seconds += deltaTime;
    return seconds >= 1.0f;
}

ViewerTools::ViewerTools() = default;

ViewerTools::~ViewerTools() = default;

void ViewerTools::perform(Action action)
{
    switch (action) {
    case Action::SaveScreenshot:
        screenshotPending = true;
        break;
    case Action::SaveLayout:
        layoutSavePending = true;
        break;
    case Action::ToggleStatistics:
        statisticsOn = !statisticsOn;
        counter.reset();
        break;
    case Action::ReloadShaders:
        shaderReloadPending = true;
        break;
    default:
        break;
    }
}

bool ViewerTools::takeLayoutSaveRequest()
{
    const bool requested = layoutSavePending;
    layoutSavePending = false;
    return requested;
}

void ViewerTools::reloadShaders(const std::vector<Shader*>& programs)
{
    if (!reloader)
        reloader = std::make_unique<ShaderReloader>();
    // A request made before the first call waits in the flag until the reloader exists. The
    // programs themselves are handed over in poll(), which therefore follows.
    if (shaderReloadPending)
        reloader->reloadAll();
    shaderReloadPending = false;
    reloader->poll(programs);
}

PassProfiler* ViewerTools::profiler()
{
    if (!statisticsOn && !profilerWanted)
        return nullptr;
    // Created at first need and then kept, so switching statistics off and on reuses the same
    // profiler.
    if (!passProfiler) {
        passProfiler = std::make_unique<PassProfiler>();
        // Whoever looks at the pass times sees the counts beside them.
        passProfiler->setCounting(true);
    }
    return passProfiler.get();
}

void ViewerTools::setProfilerWanted(bool wanted)
{
    // Samples left from an earlier stretch would count in the first second.
    if (wanted && !profilerWanted && !statisticsOn) {
        // Reached only when measuring goes from off to on. The caller may repeat true each frame;
        // resetting then would keep a full second from ever gathering.
        counter.reset();
        if (passProfiler)
            passProfiler->reset();
    }
    profilerWanted = wanted;
}

void ViewerTools::afterRender(int framebufferWidth, int framebufferHeight)
{
    if (!screenshotPending)
        return;
    // Cleared before the attempt, so a failed save is reported once and not retried each frame.
    screenshotPending = false;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const int milliseconds = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm localTime {};
    localtime_r(&seconds, &localTime);
    const std::string path = screenshotFileName(localTime, milliseconds);
    std::error_code error;
    // The error code decides, not the return value, which is also false when the folder already
    // exists.
    std::filesystem::create_directories("screenshots", error);
    if (!error && saveFramebufferPng(path, framebufferWidth, framebufferHeight)) {
        lastScreenshotPath = path;
        outLine("Screenshot saved to ", path);
    } else
        errLine("Failed to save screenshot to ", path);
}

void ViewerTools::frameEnded(float deltaTime)
{
    // Taken before the early return below, so the counts follow each measured frame while the
    // times change about once a second.
    if (passProfiler && (statisticsOn || profilerWanted))
        lastCounts = passProfiler->allCounts();
    if ((!statisticsOn && !profilerWanted) || !counter.add(deltaTime))
        return;
    FrameFigures figures;
    figures.valid = true;
    // The counter holds at least one second here, so neither division meets zero: 61 frames in
    // 1.02 s give 59.8 fps and 16.7 ms.
    figures.framesPerSecond = counter.frames / static_cast<double>(counter.seconds);
    figures.frameMilliseconds = 1000.0 / figures.framesPerSecond;
    char line[256];
    std::snprintf(line, sizeof line, "fps: %.1f frame_ms: %.1f", figures.framesPerSecond, figures.frameMilliseconds);
    std::string text = line;
    if (passProfiler) {
        for (int i = 0; i < passCount; ++i) {
            const Pass pass = static_cast<Pass>(i);
            figures.passMilliseconds[static_cast<size_t>(i)] = passProfiler->wallMilliseconds(pass);
            std::snprintf(line, sizeof line, " %s: %.1f", PassProfiler::name(pass), passProfiler->wallMilliseconds(pass));
            text += line;
        }
        passProfiler->reset();
    }
    lastFigures = figures;
    // With just the panel asking, the figures are stored but no line is printed.
    if (statisticsOn)
        outLine(text);
    counter.reset();
}
