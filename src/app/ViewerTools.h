#pragma once

#include "app/ActionTable.h"
#include "render/PassProfiler.h"
#include "render/ShaderReloader.h"

#include <array>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

// "screenshots/eldvarra-YYYYMMDD-HHMMSS-mmm.png" for a local time and its milliseconds.
std::string screenshotFileName(const std::tm& localTime, int milliseconds);

// Frames and seconds gathered towards the next statistics line.
struct FrameCounter {
    int frames = 0;
    float seconds = 0.0f;
    // Adds one frame; true when a second or more has gathered (the caller prints and resets).
    bool add(float deltaTime);
    void reset() { frames = 0; seconds = 0.0f; }
};

// The figures of the last whole second gathered, for the panel as for the statistics line.
struct FrameFigures {
    bool valid = false;
    double framesPerSecond = 0.0;
    double frameMilliseconds = 0.0;
    // Medians by the wall clock; all zero when no profiler ran.
    std::array<double, passCount> passMilliseconds {};
};

// The tools beyond the viewer's controls, as actions: a screenshot (F12) saves a PNG of the
// window into "screenshots/"; statistics (F3) switch a once-per-second line with frames per
// second, the frame time and the time of each pass; a layout save (F5) asks for the objects'
// placement to be saved.
class ViewerTools {
public:
    ViewerTools();
    ~ViewerTools();
    ViewerTools(const ViewerTools&) = delete;
    ViewerTools& operator=(const ViewerTools&) = delete;

    // The tools' actions; any other action is not theirs and does nothing here.
    void perform(Action action);
    // The profiler to render this frame with: null unless statistics are on or someone else
    // (the panel's frame figures) wants the pass times.
    PassProfiler* profiler();
    void setProfilerWanted(bool wanted);
    // After rendering, before the swap: takes the screenshot asked for with F12.
    void afterRender(int framebufferWidth, int framebufferHeight);
    // Once per frame with its duration; prints the statistics line when one is due.
    void frameEnded(float deltaTime);

    // True once after F5 was pressed: the caller saves the scene's layout.
    bool takeLayoutSaveRequest();
    // Once a frame before drawing, with every live program: rebuilds those whose files changed,
    // or all after F9. The folder is watched from the first call on.
    void reloadShaders(const std::vector<Shader*>& programs);
    // Null until reloadShaders was first called.
    const ShaderReloader* shaderReloader() const { return reloader.get(); }

    bool statisticsOn = false;
    bool screenshotPending = false;
    bool layoutSavePending = false;
    // Where the last screenshot went; empty until one was saved.
    std::string lastScreenshotPath;
    // How the last layout save the caller made went; unset until one was asked for.
    std::optional<bool> lastLayoutSaved;
    FrameFigures lastFigures;
    // Draws and triangles of each pass in the latest frame the profiler counted.
    std::array<PassCount, passCount> lastCounts {};
    bool shaderReloadPending = false;

private:
    bool profilerWanted = false;
    FrameCounter counter;
    std::unique_ptr<PassProfiler> passProfiler;
    std::unique_ptr<ShaderReloader> reloader;
};
