#pragma once

#include "app/WindowPort.h"

#include <functional>

struct GLFWwindow;

// What one frame does besides the window's own steps.
struct FrameSteps {
    // Keys, with the previous frame's duration (0 in the first frame).
    std::function<void(float deltaTime)> input;
    // Clear and draw at the framebuffer's size in pixels, with this frame's duration.
    std::function<void(int width, int height, float deltaTime)> render;
    // After the swap and the event poll.
    std::function<void(float deltaTime)> ended;
};

// The frame loop's order, sizes and timing, on the window port so a scripted window can run it.
class FrameLoop {
public:
    explicit FrameLoop(WindowPort port = glfwWindowPort());

    // One pass: input, window and framebuffer size, frame time, render, swap, poll. While the
    // window shows nothing (iconified, or a framebuffer without pixels) the pass draws nothing
    // and sleeps until an event or a short timeout. The clock is not read then, so the first
    // frame back carries the time spent away: animation and playback stay on real time.
    void runOnce(GLFWwindow* window, const FrameSteps& steps);

    // The longest sleep of a pass while the window shows nothing, in seconds.
    static constexpr double hiddenWait = 0.1;

    // Window size in screen coordinates (the settings', then read every frame).
    int windowWidth = 800;
    int windowHeight = 800;
    // Framebuffer size in pixels, which rendering uses.
    int framebufferWidth = 0;
    int framebufferHeight = 0;
    // Duration of the previous frame, and the clock at its start.
    float deltaTime = 0.0f;
    float lastFrame = 0.0f;

private:
    WindowPort port;
};
