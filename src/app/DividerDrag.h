#pragma once

struct SplitView;

// The split view's divider under the mouse: a left press close to its line takes it, the
// cursor's motion then moves it, the release lets it go. Positions and widths are in the
// window's coordinates (those of the cursor); the divider itself is a share of the width, so it
// stays where it is when the window is resized. No window system here.
class DividerDrag {
public:
    // A press this close to the line, in either direction, takes it.
    static constexpr double grabDistance = 6.0;
    // The divider keeps this share of the width clear at either edge.
    static constexpr float leftmost = 0.05f;
    static constexpr float rightmost = 0.95f;

    // A left press at x in a window width wide. Takes the divider when the split view is on and
    // the press is close enough to its line; true when it did.
    bool press(const SplitView& split, double x, int width);
    // Cursor motion to x: while the divider is held it follows the cursor, kept within
    // [leftmost, rightmost] of the width; true when it moved the divider.
    bool move(SplitView& split, double x, int width);
    void release() { held = false; }
    bool dragging() const { return held; }

private:
    bool held = false;
};
