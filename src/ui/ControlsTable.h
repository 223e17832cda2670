#pragma once

#include <vector>

// One line of the viewer's controls: the keys as the README names them, and what they do.
struct ControlRow {
    const char* keys;
    const char* action;
};

// Every key and input of the viewer, in the README's order.
const std::vector<ControlRow>& controlsTable();
