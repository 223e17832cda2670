#pragma once

// Whether the panel is shown, and what the pointer and the keys reach because of it. Shown,
// the cursor is free to point at the panel; hidden, it is captured again for looking around.
enum class CursorMode { Captured, Free };

// What the viewer's input does this frame.
struct InputRoute {
    // Mouse motion turns the camera.
    bool mouseTurnsCamera = true;
    // The wheel zooms the camera.
    bool scrollZooms = true;
    // The keys fly, edit and toggle.
    bool keysAct = true;
};

// The route for the panel's state: pointerOverPanel and typingInPanel are what the panel's
// library reports (it wants the mouse, a text field has the keyboard).
InputRoute routeInput(bool panelShown, bool pointerOverPanel, bool typingInPanel);

class PanelVisibility {
public:
    // What a change of visibility asks of the window.
    struct Change {
        CursorMode cursor = CursorMode::Captured;
        // The cursor jumps when the window captures it again: the camera must take the next
        // motion as its new reference, not as a turn.
        bool resetMouseReference = false;
    };

    bool shown() const { return isShown; }
    CursorMode cursor() const { return isShown ? CursorMode::Free : CursorMode::Captured; }
    Change toggle();
    // Shows or hides it; the change to apply, or nothing to do when it already was so.
    bool set(bool show, Change& change);

private:
    bool isShown = false;
};
