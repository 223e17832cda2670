#pragma once

#include "app/KeyPresses.h"
#include "app/WindowPort.h"

#include <array>

struct GLFWwindow;

// One reader's look at the keyboard, once a frame. A held key reads the key's state now, so it
// stops acting the moment it is let go. An edge key also counts a press made since this
// reader's last look: at a few frames a second a whole tap can fall between two frames.
class KeyReader {
public:
    // Both must outlive the reader. Without presses only the key states count. Presses made
    // before the reader exists are not its business.
    KeyReader(const WindowPort* port, const KeyPresses* presses);

    // The key is down now.
    bool down(GLFWwindow* window, int key) const;
    // Down now or tapped since the last look, for an action that is the same however long
    // the key is held.
    bool downOrTapped(GLFWwindow* window, int key);
    // Edge-triggered key: true once per press. The latch clears in a frame that sees the key
    // up, and also when a new press arrived, since the key had to be let go before it.
    bool pressedOnce(GLFWwindow* window, int key, bool& latch);
    // Marks every press so far as seen. Called at the end of a frame, a press of a key that was
    // not looked at (its action did not apply then) is dropped instead of acting later.
    void forgetPresses();

private:
    bool pressedSinceLastLook(int key);

    const WindowPort* port;
    const KeyPresses* presses;
    std::array<unsigned, KeyPresses::keyCount> seen {};
};
