/*
 * Combines the key's current state with the change in its press count since this reader last
 * looked, so short taps still register.
 */
#include "app/KeyReader.h"

KeyReader::KeyReader(const WindowPort* port, const KeyPresses* presses)
    : port(port)
    , presses(presses)
{
    forgetPresses();
}

bool KeyReader::down(GLFWwindow* window, int key) const
{
    return port->keyPressed(window, key);
}

bool KeyReader::downOrTapped(GLFWwindow* window, int key)
{
    // Looked up first: behind a short-circuiting test it could be skipped, and the same press
    // would count again later.
    const bool tapped = pressedSinceLastLook(key);
    return down(window, key) || tapped;
}

bool KeyReader::pressedOnce(GLFWwindow* window, int key, bool& latch)
{
    const bool fresh = pressedSinceLastLook(key);
    if (fresh)
        latch = false;
    if (down(window, key) || fresh) {
        if (latch)
            return false;
        latch = true;
        return true;
    }
    latch = false;
    return false;
}

void KeyReader::forgetPresses()
{
    if (!presses)
        return;
    for (int key = 0; key < KeyPresses::keyCount; ++key)
        seen[static_cast<size_t>(key)] = presses->count(key);
}

bool KeyReader::pressedSinceLastLook(int key)
{
    if (!presses || key < 0 || key >= KeyPresses::keyCount)
        return false;
    unsigned& last = seen[static_cast<size_t>(key)];
    const unsigned now = presses->count(key);
    // Several presses between two looks give one true; testing for inequality also survives the
    // counter wrapping to 0.
    const bool fresh = now != last;
    last = now;
    return fresh;
}
