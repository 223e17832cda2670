#pragma once

#include "app/ActionTable.h"
#include "app/KeyReader.h"

#include <array>

// The one reader of the keyboard: once a frame it tells, binding by binding, whether the
// binding's action fires. Press bindings keep a latch each, so holding a key fires it once.
class ActionReader {
public:
    // Both must outlive the reader.
    ActionReader(const WindowPort* port, const KeyPresses* presses);

    bool fires(GLFWwindow* window, const ActionBinding& binding);
    // Marks every press so far as seen. At the end of a frame, a press of a key that was not
    // looked at (its action did not apply then) is dropped instead of acting later.
    void forgetPresses() { keys.forgetPresses(); }

private:
    KeyReader keys;
    std::array<bool, actionCount> latches {};
};
