#pragma once

#include "app/WindowPort.h"

#include "support/TempDir.h"

// Only the key and action codes are needed here; GL tests include GLEW's headers later.
#ifndef GLFW_INCLUDE_NONE
#define GLFW_INCLUDE_NONE
#endif
#include <GLFW/glfw3.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// A window that exists only as a script: the keyboard, the clock, the sizes, and a log of what
// the controller and the frame loop asked of the window system.
//
// Keys behave as GLFW keeps them in the viewer's window. A key goes down and up through
// events, and each event reaches the window's key callback (keyEvents) as it would inside the
// event poll, while the key reads pressed only between its press and its release. A tap
// (press and release between two frames) therefore shows only as events.
struct ScriptedWindow {
    float clock = 0.0f;
    int closeRequests = 0;
    WindowRect rect {120, 80, 1024, 600};
    bool monitorAvailable = true;
    int fullScreenEntries = 0;
    std::vector<WindowRect> windowedRestores;
    std::function<void(int key, int action)> keyEvents;
    // What the program had the window call when files are dropped on it.
    DropCallback dropCallback = nullptr;
    // Pixels of the framebuffer: the window's size unless a test gives it a density of its own.
    std::optional<Extent> framebuffer;
    bool iconified = false;
    int swaps = 0;
    int polls = 0;
    // Each wait for events, in seconds; a wait lets that much time pass on the clock.
    std::vector<double> waits;

    ScriptedWindow() = default;
    ScriptedWindow(const ScriptedWindow&) = delete;
    ScriptedWindow& operator=(const ScriptedWindow&) = delete;

    void press(int key)
    {
        if (down.insert(key).second && keyEvents)
            keyEvents(key, GLFW_PRESS);
    }

    void release(int key)
    {
        if (down.erase(key) > 0 && keyEvents)
            keyEvents(key, GLFW_RELEASE);
    }

    // Files dropped on the window, as the window system reports them inside the event poll.
    void drop(GLFWwindow* window, const std::vector<std::string>& paths)
    {
        std::vector<const char*> names;
        for (const std::string& path : paths)
            names.push_back(path.c_str());
        if (dropCallback)
            dropCallback(window, static_cast<int>(names.size()), names.data());
    }

    void tap(int key)
    {
        press(key);
        release(key);
    }

    // Exactly these keys down: the others are released first, then the new ones pressed.
    void hold(std::initializer_list<int> keys)
    {
        const std::set<int> wanted(keys);
        for (const int key : std::set<int>(down)) {
            if (wanted.count(key) == 0)
                release(key);
        }
        for (const int key : wanted)
            press(key);
    }

    WindowPort port()
    {
        WindowPort p;
        p.keyPressed = [this](GLFWwindow*, int key) { return down.count(key) > 0; };
        p.now = [this] { return clock; };
        p.requestClose = [this](GLFWwindow*) { ++closeRequests; };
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
        p.windowSize = [this](GLFWwindow*) { return Extent {rect.width, rect.height}; };
        p.framebufferSize = [this](GLFWwindow*) { return framebuffer.value_or(Extent {rect.width, rect.height}); };
        p.iconified = [this](GLFWwindow*) { return iconified; };
        p.swapBuffers = [this](GLFWwindow*) { ++swaps; };
        p.pollEvents = [this] { ++polls; };
        p.waitEvents = [this](double seconds) {
            waits.push_back(seconds);
            clock += static_cast<float>(seconds);
        };
        p.setDropCallback = [this](GLFWwindow*, DropCallback callback) { dropCallback = callback; };
        return p;
    }

private:
    std::set<int> down;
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
