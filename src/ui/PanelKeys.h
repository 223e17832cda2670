#pragma once

#include "app/KeyReader.h"
#include "app/WindowPort.h"
#include "ui/PanelVisibility.h"

class AnimationClock;
struct GLFWwindow;

// The panel's own keys, edge-triggered like the viewer's other toggles: F2 shows or hides the
// panel, O pauses and resumes the characters.
class PanelKeys {
public:
    // The port and the presses must outlive the reader.
    PanelKeys(const WindowPort* port, const KeyPresses* presses);

    struct Result {
        bool visibilityChanged = false;
        PanelVisibility::Change change;
    };

    // Once a frame. keysAct is false while the panel takes the typing: O is then a letter, but
    // F2 still works.
    Result poll(GLFWwindow* window, bool keysAct, PanelVisibility& visibility, AnimationClock& clock);
    void forgetKeyPresses() { keys.forgetPresses(); }

private:
    KeyReader keys;
    bool panelLatch = false;
    bool pauseLatch = false;
};
