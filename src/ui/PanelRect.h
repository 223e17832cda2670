#pragma once

// A rectangle of the window in pixels, top-left origin.
struct PanelRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};
