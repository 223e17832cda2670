/*
 * Polls the panel's two keys and reports a visibility change for the caller to apply.
 */
#include "ui/PanelKeys.h"

#include "ui/AnimationClock.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

PanelKeys::PanelKeys(const WindowPort* port, const KeyPresses* presses)
    : keys(port, presses)
{
}

PanelKeys::Result PanelKeys::poll(GLFWwindow* window, bool keysAct, PanelVisibility& visibility, AnimationClock& clock)
{
    Result result;
    if (keys.pressedOnce(window, GLFW_KEY_F2, panelLatch)) {
        result.change = visibility.toggle();
        result.visibilityChanged = true;
    }
    if (keysAct && keys.pressedOnce(window, GLFW_KEY_O, pauseLatch))
        clock.togglePause();
    // Comes last, after both keys have been read from the same presses.
    keys.forgetPresses();
    return result;
}
