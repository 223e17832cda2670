#pragma once

#include <cstdio>
#include <string>

// Progress of a long run: frames done of the total, frames a second, time left. Shown on a
// terminal only, and only once the run has taken a few seconds, so short runs and logs stay
// clean.
class ProgressLine {
public:
    // Runs shorter than this show nothing.
    static constexpr double quietSeconds = 2.0;

    ProgressLine(int totalFrames, std::FILE* terminal);

    // After each frame, with the seconds since the run began.
    void update(int framesDone, double elapsedSeconds);
    // Ends the line once something was shown.
    void finish();

    // "frame 120/450, 9.8 frames/s, 34 s left": the text shown, without the carriage return.
    static std::string format(int framesDone, int totalFrames, double elapsedSeconds);

private:
    int total;
    std::FILE* out; // null when standard error is not a terminal
    double lastShown = -1.0;
    bool shown = false;
};
