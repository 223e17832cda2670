#pragma once

#include <array>

// How many times each key went down, as the window's key events report it (repeats are not
// presses). Readers compare the count with the one they saw last, so a press that falls
// between two of their looks is not lost, and several readers can share one record.
class KeyPresses {
public:
    // GLFW's key codes end at 348; an unknown key (-1) is not kept.
    static constexpr int keyCount = 349;

    // One key event: a GLFW key code and its action (press, release or repeat).
    void record(int key, int action);
    unsigned count(int key) const;

private:
    std::array<unsigned, keyCount> presses {};
};
