/*
 * Holds the viewer's controls as fixed text for showing to the user. The rows are only words and
 * handle no input, so a changed key binding needs its row edited by hand.
 */
#include "ui/ControlsTable.h"

const std::vector<ControlRow>& controlsTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing.
    static const std::vector<ControlRow> rows = {
        {"W, A, S, D", "fly forward, left, back, right"},
        {"Mouse", "look around (while the panel is hidden)"},
        {"Scroll wheel", "zoom"},
        {"Space", "wireframe on/off"},
        {"L", "point light on/off"},
        {"N", "normal mapping on/off"},
        {"F11", "full screen on/off"},
        {"Tab", "object editing: ROTATE / TRANSLATE"},
        {"Right / Left", "rotate or move the object along +x / -x"},
        {"Up / Down", "rotate or move the object along +z / -z"},
        {"K / M", "rotate or move the object along +y / -y"},
        {"P", "print the object's position and rotation"},
        {"R", "start/stop recording a flight"},
        {"F1", "play / stop the recorded flight"},
        {"F12", "save a screenshot"},
        {"F5", "save where every object stands"},
        {"F3", "print frame figures once a second"},
        {"F2", "show/hide this panel"},
        {"O", "pause/resume the characters"},
        {"Escape", "quit"},
    };
    return rows;
}
