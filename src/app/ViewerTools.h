#pragma once

#include "app/KeyReader.h"
#include "app/WindowPort.h"
#include "scene/PassProfiler.h"

#include <array>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

struct GLFWwindow;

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

// Keys beyond the viewer's controls: F12 saves a PNG screenshot of the window into
// "screenshots/"; F3 switches a once-per-second line with frames per second, the frame
// time and the time of each pass; F5 asks for the objects' placement to be saved. All are
// edge-triggered like the other toggles.
class ViewerTools {
public:
    // The presses recorded by the input controller let a tap between two frames count; without
    // them only the key states are read.
    explicit ViewerTools(WindowPort port = glfwWindowPort(), const KeyPresses* presses = nullptr);
    ~ViewerTools();
    ViewerTools(const ViewerTools&) = delete;
    ViewerTools& operator=(const ViewerTools&) = delete;

    // At the start of a frame.
    void pollKeys(GLFWwindow* window);
    // Drops the presses recorded so far (those made while loading).
    void forgetKeyPresses();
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

    bool statisticsOn = false;
    bool screenshotPending = false;
    bool layoutSavePending = false;
    // Where the last screenshot went; empty until one was saved.
    std::string lastScreenshotPath;
    // How the last layout save the caller made went; unset until one was asked for.
    std::optional<bool> lastLayoutSaved;
    FrameFigures lastFigures;

private:
    WindowPort port;
    KeyReader keys;
    bool screenshotLatch = false;
    bool statisticsLatch = false;
    bool layoutLatch = false;
    bool profilerWanted = false;
    FrameCounter counter;
    std::unique_ptr<PassProfiler> passProfiler;
};
