/*
 * Answers whether a binding fires by passing its key to the KeyReader query that suits its
 * trigger; pointer bindings never fire here.
 */
#include "app/ActionReader.h"

ActionReader::ActionReader(const WindowPort* port, const KeyPresses* presses)
    : keys(port, presses)
{
}

bool ActionReader::fires(GLFWwindow* window, const ActionBinding& binding)
{
    switch (binding.trigger) {
    case Trigger::Held:
        return keys.down(window, binding.key);
    case Trigger::HeldOrTapped:
        return keys.downOrTapped(window, binding.key);
    case Trigger::Press:
        // The latch is indexed by action, not by key.
        return keys.pressedOnce(window, binding.key, latches[static_cast<std::size_t>(binding.action)]);
    case Trigger::Pointer:
        break;
    }
    return false;
}
