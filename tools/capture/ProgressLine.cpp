/*
 * Turns a frame count and the elapsed time into one terminal line that overwrites itself. The
 * constructor drops a stream that is not a terminal, which silences the later calls. During the
 * run update redraws at intervals, and finish then ends the line.
 */
#include "ProgressLine.h"

#include <cmath>
#include <unistd.h>

ProgressLine::ProgressLine(int totalFrames, std::FILE* terminal)
    : total(totalFrames)
    , out(terminal != nullptr && ::isatty(::fileno(terminal)) ? terminal : nullptr)
{
}

std::string ProgressLine::format(int framesDone, int totalFrames, double elapsedSeconds)
{
    const double rate = elapsedSeconds > 0.0 ? framesDone / elapsedSeconds : 0.0;
    std::string left = "?";
    if (rate > 0.0) {
        // At 9.8 frames/s, 330 frames left make 33.7 s, shown as 34 s; 7325 s shows as "2 h 2
        // min". Without a rate the text stays "?".
        const double seconds = (totalFrames - framesDone) / rate;
        if (seconds >= 3600.0)
            left = std::to_string(static_cast<long>(seconds / 3600.0)) + " h " +
                std::to_string(static_cast<long>(std::fmod(seconds, 3600.0) / 60.0)) + " min";
        else if (seconds >= 60.0)
            left = std::to_string(static_cast<long>(seconds / 60.0)) + " min " +
                std::to_string(static_cast<long>(std::fmod(seconds, 60.0))) + " s";
        else
            left = std::to_string(static_cast<long>(std::ceil(seconds))) + " s";
    }
    char text[128];
    std::snprintf(text, sizeof text, "frame %d/%d, %.1f frames/s, %s left", framesDone, totalFrames, rate, left.c_str());
    return text;
}

void ProgressLine::update(int framesDone, double elapsedSeconds)
{
    // Four times a second is enough to read and costs nothing at any frame rate.
    if (out == nullptr || elapsedSeconds < quietSeconds || elapsedSeconds - lastShown < 0.25)
        return;
    lastShown = elapsedSeconds;
    shown = true;
    // The escape after the text clears what a longer earlier line left behind.
    std::fprintf(out, "\r%s\033[K", format(framesDone, total, elapsedSeconds).c_str());
    std::fflush(out);
}

void ProgressLine::finish()
{
    if (shown && out != nullptr) {
        std::fputc('\n', out);
        std::fflush(out);
    }
    shown = false;
}
