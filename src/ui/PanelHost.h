#pragma once

#include "app/ActionTable.h"
#include "app/WindowPort.h"
#include "ui/ImGuiLayer.h"
#include "ui/ViewerPanel.h"

struct GLFWwindow;

// The panel in the viewer's window: its actions (F2, O), the cursor and input routing that go
// with showing it, and its drawing. The window's events reach the panel's library first,
// through the input controller. Hidden (once the start hint has gone) it draws nothing and the
// viewer behaves exactly as without it.
class PanelHost {
public:
    // With the context current and the input controller's callbacks installed.
    PanelHost(GLFWwindow* window, const PanelContext& context, WindowPort port = glfwWindowPort());
    // Takes the panel's library off the controller's events before the library goes.
    ~PanelHost();
    PanelHost(const PanelHost&) = delete;
    PanelHost& operator=(const PanelHost&) = delete;

    // The panel's actions: show or hide it, pause or resume the characters.
    void perform(Action action);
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
    ImGuiLayer layer;
    float firstFrameAt = -1.0f;
};
