#pragma once

struct GLFWwindow;

// Dear ImGui on the viewer's window: one context with the GLFW and OpenGL 3 back ends. It writes
// no file (no imgui.ini, no log) unless asked to. Not copyable: it owns the library's context.
class ImGuiLayer {
public:
    // Needs the window's context current. With installCallbacks the library's GLFW callbacks
    // go in now and call whatever the window had before them, so install the program's first.
    ImGuiLayer(GLFWwindow* window, bool installCallbacks);
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // Opens and closes one frame of drawing; between them the ImGui:: calls are made. Frames
    // need not follow one another: the viewer draws none while there is nothing to show.
    void beginFrame();
    void endFrame();
    // Marks a frame that drew nothing with the library.
    void skipFrame() { drewLastFrame = false; }

    // From the last frame drawn: the pointer is over a panel (or dragging in one), a text
    // field has the keyboard.
    bool wantsMouse() const;
    bool wantsText() const;

private:
    bool drewLastFrame = false;
};
