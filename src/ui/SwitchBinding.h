#pragma once

#include "common/RenderSwitches.h"

class InputController;

// The panel's three switches hold no state of their own: they show the view's switches, and a
// click performs the same action as Space, L or N, so a key and a click always agree. Normal
// mapping waits, as N does, while a flight plays; false when a switch could not follow for
// that reason.
bool writeSwitches(InputController& input, const RenderSwitches& shown, const RenderSwitches& wanted);
