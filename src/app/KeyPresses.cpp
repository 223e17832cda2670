/*
 * Counts presses per key for readers to compare, ignoring releases, repeats and codes outside the
 * table, which read as 0.
 */
#include "app/KeyPresses.h"

#include <GLFW/glfw3.h>

static_assert(KeyPresses::keyCount == GLFW_KEY_LAST + 1, "one count per GLFW key code");

void KeyPresses::record(int key, int action)
{
    if (action == GLFW_PRESS && key >= 0 && key < keyCount)
        ++presses[static_cast<size_t>(key)];
}

unsigned KeyPresses::count(int key) const
{
    return key >= 0 && key < keyCount ? presses[static_cast<size_t>(key)] : 0u;
}
