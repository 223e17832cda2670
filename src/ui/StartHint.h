#pragma once

// The short "F2: panel" line a first-time user sees in the corner: fully there for a few
// seconds after the first frame, then fading out; gone for good once the panel was opened.
class StartHint {
public:
    static constexpr float holdSeconds = 6.0f;
    static constexpr float fadeSeconds = 2.0f;

    // Opacity from 0 to 1 after the seconds since the first frame.
    float opacity(float secondsShown) const;
    void dismiss() { dismissed = true; }

private:
    bool dismissed = false;
};
