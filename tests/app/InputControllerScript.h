#pragma once

#include "app/WindowPort.h"

#include "support/TempDir.h"

#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <vector>

// A window that exists only as a script: the keys held in this frame, the clock, and a log of
// what the controller asked of the window system.
struct ScriptedWindow {
    std::set<int> held;
    float clock = 0.0f;
    int closeRequests = 0;
    int initialStates = 0;
    std::vector<bool> wireframeModes;
    WindowRect rect {120, 80, 1024, 600};
    bool monitorAvailable = true;
    int fullScreenEntries = 0;
    std::vector<WindowRect> windowedRestores;

    ScriptedWindow() = default;
    ScriptedWindow(const ScriptedWindow&) = delete;
    ScriptedWindow& operator=(const ScriptedWindow&) = delete;

    WindowPort port()
    {
        WindowPort p;
        p.keyPressed = [this](GLFWwindow*, int key) { return held.count(key) > 0; };
        p.now = [this] { return clock; };
        p.requestClose = [this](GLFWwindow*) { ++closeRequests; };
        p.applyInitialState = [this] { ++initialStates; };
        p.applyWireframe = [this](bool on) { wireframeModes.push_back(on); };
        p.windowRect = [this](GLFWwindow*) { return rect; };
        p.enterFullScreen = [this](GLFWwindow*) {
            if (!monitorAvailable)
                return false;
            ++fullScreenEntries;
            rect = WindowRect {0, 0, 1920, 1080};
            return true;
        };
        p.leaveFullScreen = [this](GLFWwindow*, const WindowRect& r) {
            windowedRestores.push_back(r);
            rect = r;
        };
        return p;
    }
};

// Runs a test inside a fresh temporary directory, so a recording lands there.
class InsideTempDir {
public:
    InsideTempDir()
        : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir.path());
    }
    ~InsideTempDir() { std::filesystem::current_path(previous); }
    InsideTempDir(const InsideTempDir&) = delete;
    InsideTempDir& operator=(const InsideTempDir&) = delete;

    TempDir dir;

private:
    std::filesystem::path previous;
};

// Collects what is written to a standard stream while it lives.
class StreamCapture {
public:
    explicit StreamCapture(std::ostream& stream)
        : stream(stream)
        , saved(stream.rdbuf(text.rdbuf()))
    {
    }
    ~StreamCapture() { stream.rdbuf(saved); }
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;

    std::string str() const { return text.str(); }
    void clear() { text.str(""); }

private:
    std::ostream& stream;
    std::ostringstream text;
    std::streambuf* saved;
};
