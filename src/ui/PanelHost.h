#pragma once

#include "app/WindowPort.h"
#include "ui/ImGuiLayer.h"
#include "ui/PanelKeys.h"
#include "ui/ViewerPanel.h"

struct GLFWwindow;

// The panel in the viewer's window: its keys, the cursor and input routing that go with
// showing it, the animation time it gives the scene, and its drawing. Hidden (once the start
// hint has gone) it draws nothing and the viewer behaves exactly as without it.
class PanelHost {
public:
    // After the program's own callbacks are installed, with the context current: the panel's
    // library chains its callbacks to them.
    PanelHost(GLFWwindow* window, const PanelContext& context, WindowPort port = glfwWindowPort());
    PanelHost(const PanelHost&) = delete;
    PanelHost& operator=(const PanelHost&) = delete;

    // Drops the key presses made so far (those made while loading).
    void forgetKeyPresses() { keys.forgetKeyPresses(); }
    // At the start of a frame, after the input controller: F2 and O.
    void pollKeys();
    // The time the characters' animators get this frame.
    float animationTime(float deltaTime) { return panel.animation.advance(deltaTime); }
    // Whether the pass times are wanted this frame (the frame section is open).
    bool wantsPassTimes() const { return panel.wantsPassTimes(); }
    // After the scene is drawn, before the screenshot and the swap.
    void render(float deltaTime);

    ViewerPanel panel;

private:
    void applyRoute();

    GLFWwindow* window;
    InputController* input;
    WindowPort port;
    PanelKeys keys;
    ImGuiLayer layer;
    float firstFrameAt = -1.0f;
};
