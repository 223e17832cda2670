#pragma once

#include <cstddef>
#include <vector>

// Everything a key (or the panel, which performs the same actions) can ask of the viewer.
enum class Action {
    Quit,
    ToggleTransformMode,
    EditPlusX,
    EditMinusX,
    EditPlusZ,
    EditMinusZ,
    EditPlusY,
    EditMinusY,
    PrintSelection,
    FlyForward,
    FlyBack,
    FlyLeft,
    FlyRight,
    ToggleWireframe,
    TogglePointLight,
    ToggleRecording,
    TogglePlayback,
    ToggleNormalMapping,
    ToggleFullScreen,
    SaveScreenshot,
    SaveLayout,
    ToggleStatistics,
    ReloadShaders,
    TogglePanel,
    ToggleAnimationPause,
    DeleteObject,
    FrameObject,
    LookAround,
    Zoom,
    DragDivider,
};

constexpr std::size_t actionCount = static_cast<std::size_t>(Action::DragDivider) + 1;

// How an input acts: once per press (held, it fires once; it fires again only after a release),
// in every frame while held, while held or once for a tap that fell between two frames, or
// through the pointer's callbacks instead of a key.
enum class Trigger { Press, Held, HeldOrTapped, Pointer };

// When in a frame a binding is read, in this order. The input controller reads the first
// six; the tools and the panel are handed the last two's actions.
enum class Step {
    Always,
    // Only once the scene is set.
    Editing,
    Flying,
    Toggles,
    // After a recording takes its samples.
    Playback,
    // Not looked at while a flight plays: the key's press waits until the flight ends.
    WaitsForFlight,
    Tools,
    Panel,
    // Not a key: the mouse and the wheel reach the camera through the window's callbacks.
    Pointer,
};

struct ActionBinding {
    Action action;
    // GLFW key code; noKey for the pointer's inputs.
    int key;
    Trigger trigger;
    Step step;
    // Still acts while a text field of the panel takes the typing.
    bool whileTyping;
    // The input as the README's controls table names it (several bindings may share a row).
    const char* row;
    // What it does, as the panel's Controls section says it.
    const char* label;
};

constexpr int noKey = -1;

// Every binding of the viewer, in the order of the README's controls table.
const std::vector<ActionBinding>& actionBindings();
// The key bindings in the order a frame reads them: by step, and within a step in table order.
const std::vector<ActionBinding>& bindingsInReadingOrder();
// The binding of an action.
const ActionBinding& bindingOf(Action action);

inline bool waitsForFlight(const ActionBinding& binding) { return binding.step == Step::WaitsForFlight; }
inline bool needsScene(const ActionBinding& binding) { return binding.step == Step::Editing; }

// One line of the controls: a row of the README's table with the label of its first binding.
struct ControlRow {
    const char* keys;
    const char* action;
};

// The rows of the controls table, each once, in the table's order.
std::vector<ControlRow> controlRows();
