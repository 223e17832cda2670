#include "app/FrameLoop.h"

#include <utility>

FrameLoop::FrameLoop(WindowPort windowPort)
    : port(std::move(windowPort))
{
}

void FrameLoop::runOnce(GLFWwindow* window, const FrameSteps& steps)
{
    const Extent shown = port.framebufferSize(window);
    if (port.iconified(window) || shown.width <= 0 || shown.height <= 0) {
        port.waitEvents(hiddenWait);
        return;
    }

    steps.input(deltaTime);
    const Extent windowSize = port.windowSize(window);
    windowWidth = windowSize.width;
    windowHeight = windowSize.height;
    // On a high-density display the framebuffer has more pixels than the window has screen
    // coordinates; drawing at the window size would fill only part of it.
    const Extent framebuffer = port.framebufferSize(window);
    framebufferWidth = framebuffer.width;
    framebufferHeight = framebuffer.height;
    const float currentFrame = port.now();
    deltaTime = currentFrame - lastFrame;
    lastFrame = currentFrame;
    steps.render(framebufferWidth, framebufferHeight, deltaTime);
    port.swapBuffers(window);
    port.pollEvents();
    steps.ended(deltaTime);
}
