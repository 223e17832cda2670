/*
 * Holds the viewer's inputs in one constant table and derives the other views from it: the keys in
 * the order a frame reads them, a lookup by action, and the rows of the controls list. The table
 * and the first two views are built once, on first use, and then handed out by reference; the
 * controls list is built anew on each call. A change to a binding therefore belongs in the table
 * alone, and its place there matters to both orders.
 */
#include "app/ActionTable.h"

#include <algorithm>
#include <cstring>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

const std::vector<ActionBinding>& actionBindings()
{
    using A = Action;
    using T = Trigger;
    using S = Step;
    // Each action has exactly one entry, which bindingOf relies on. Entries that share a row text,
    // such as the four flying keys, also repeat its label, because the controls list shows only
    // the first one's. The flag before the row text is whileTyping: it is false for the letter
    // keys, so typing them into a panel field does not trigger their actions.
    static const std::vector<ActionBinding> bindings = {
        {A::FlyForward, GLFW_KEY_W, T::Held, S::Flying, false, "W, A, S, D", "fly forward, left, back, right"},
        {A::FlyBack, GLFW_KEY_S, T::Held, S::Flying, false, "W, A, S, D", "fly forward, left, back, right"},
        {A::FlyLeft, GLFW_KEY_A, T::Held, S::Flying, false, "W, A, S, D", "fly forward, left, back, right"},
        {A::FlyRight, GLFW_KEY_D, T::Held, S::Flying, false, "W, A, S, D", "fly forward, left, back, right"},
        {A::LookAround, noKey, T::Pointer, S::Pointer, false, "Mouse", "look around (while the panel is hidden)"},
        {A::Zoom, noKey, T::Pointer, S::Pointer, false, "Scroll wheel", "zoom"},
        {A::DragDivider, noKey, T::Pointer, S::Pointer, false, "Left drag on the split view's divider",
            "move the split view's divider (panel open)"},
        {A::ToggleWireframe, GLFW_KEY_SPACE, T::Press, S::Toggles, false, "Space", "wireframe on/off"},
        {A::TogglePointLight, GLFW_KEY_L, T::Press, S::Toggles, false, "L", "point light on/off"},
        {A::ToggleNormalMapping, GLFW_KEY_N, T::Press, S::WaitsForFlight, false, "N", "normal mapping on/off"},
        {A::ToggleFullScreen, GLFW_KEY_F11, T::Press, S::WaitsForFlight, false, "F11", "full screen on/off"},
        {A::ToggleTransformMode, GLFW_KEY_TAB, T::Press, S::Editing, false, "Tab",
            "object editing: ROTATE / TRANSLATE"},
        {A::EditPlusX, GLFW_KEY_RIGHT, T::Held, S::Editing, false, "Right / Left",
            "rotate or move the object along +x / -x"},
        {A::EditMinusX, GLFW_KEY_LEFT, T::Held, S::Editing, false, "Right / Left",
            "rotate or move the object along +x / -x"},
        {A::EditPlusZ, GLFW_KEY_UP, T::Held, S::Editing, false, "Up / Down",
            "rotate or move the object along +z / -z"},
        {A::EditMinusZ, GLFW_KEY_DOWN, T::Held, S::Editing, false, "Up / Down",
            "rotate or move the object along +z / -z"},
        {A::EditPlusY, GLFW_KEY_K, T::Held, S::Editing, false, "K / M", "rotate or move the object along +y / -y"},
        {A::EditMinusY, GLFW_KEY_M, T::Held, S::Editing, false, "K / M", "rotate or move the object along +y / -y"},
        {A::PrintSelection, GLFW_KEY_P, T::Press, S::Editing, false, "P", "print the object's position and rotation"},
        {A::DeleteObject, GLFW_KEY_DELETE, T::Press, S::Editing, false, "Delete",
            "remove the object in view (one opened from a file)"},
        {A::FrameObject, GLFW_KEY_F, T::Press, S::Editing, false, "F", "fly to show the object in view whole"},
        {A::ToggleRecording, GLFW_KEY_R, T::Press, S::Toggles, false, "R", "start/stop recording a flight"},
        {A::TogglePlayback, GLFW_KEY_F1, T::Press, S::Playback, false, "F1", "play / stop the recorded flight"},
        {A::SaveScreenshot, GLFW_KEY_F12, T::Press, S::Tools, true, "F12", "save a screenshot"},
        {A::SaveLayout, GLFW_KEY_F5, T::Press, S::Tools, true, "F5", "save where every object stands"},
        {A::ToggleStatistics, GLFW_KEY_F3, T::Press, S::Tools, true, "F3", "print frame figures once a second"},
        {A::ReloadShaders, GLFW_KEY_F9, T::Press, S::Tools, true, "F9",
            "reload every shader (a saved file reloads by itself)"},
        {A::TogglePanel, GLFW_KEY_F2, T::Press, S::Panel, true, "F2", "show/hide this panel"},
        {A::ToggleAnimationPause, GLFW_KEY_O, T::Press, S::Panel, false, "O", "pause/resume the characters"},
        {A::Quit, GLFW_KEY_ESCAPE, T::HeldOrTapped, S::Always, false, "Escape", "quit"},
    };
    return bindings;
}

const std::vector<ActionBinding>& bindingsInReadingOrder()
{
    // Works on a copy, so the table keeps its own order. Pointer inputs have no key to poll and
    // are left out.
    static const std::vector<ActionBinding> ordered = [] {
        std::vector<ActionBinding> keys;
        for (const ActionBinding& binding : actionBindings())
            if (binding.trigger != Trigger::Pointer)
                keys.push_back(binding);
        // The sort compares the Step enumerators by their declared order, so reordering that enum
        // changes what a frame reads first. Quit stands last in the table but comes first here, as
        // the one entry with Step::Always. The sort has to be stable to keep table order within a
        // step: wireframe, point light and recording stay in that sequence.
        std::stable_sort(keys.begin(), keys.end(),
            [](const ActionBinding& a, const ActionBinding& b) { return a.step < b.step; });
        return keys;
    }();
    return ordered;
}

const ActionBinding& bindingOf(Action action)
{
    // The stored pointers stay valid because the table is a static vector that is never changed
    // after it is built. An action without a table entry would leave a null here that the return
    // below dereferences, so a new enumerator needs its entry too. The index is sized by
    // actionCount, which is taken from the last enumerator.
    static const std::vector<const ActionBinding*> byAction = [] {
        std::vector<const ActionBinding*> index(actionCount, nullptr);
        for (const ActionBinding& binding : actionBindings())
            index[static_cast<std::size_t>(binding.action)] = &binding;
        return index;
    }();
    return *byAction[static_cast<std::size_t>(action)];
}

std::vector<ControlRow> controlRows()
{
    std::vector<ControlRow> rows;
    for (const ActionBinding& binding : actionBindings()) {
        // Compares the text, not the pointers, since equal string literals need not share an
        // address. The six editing keys for x, y and z collapse into three rows this way, each
        // standing where its first binding does.
        const bool known = std::any_of(
            rows.begin(), rows.end(), [&](const ControlRow& row) { return std::strcmp(row.keys, binding.row) == 0; });
        if (!known)
            rows.push_back({binding.row, binding.label});
    }
    return rows;
}
