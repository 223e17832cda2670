#pragma once

class InputController;

// The panel's three switches. They hold no state of their own: each reads and flips the same
// state that Space, L and N flip, so a key and a click always agree.
struct SwitchState {
    bool wireframe = false;
    bool pointLight = true;
    bool normalMapping = true;
};

SwitchState readSwitches(const InputController& input);
// Flips, the way the keys do, each switch that differs from the wanted state. Normal mapping
// waits, as N does, while a flight plays; false when a switch could not follow for that reason.
bool writeSwitches(InputController& input, const SwitchState& wanted);
