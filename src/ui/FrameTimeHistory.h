#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The frame times of the last few seconds, oldest first, for the panel's graph and its frames
// per second. At a few frames a second a fixed count of frames would cover minutes; at a
// thousand it would cover a blink, so the history is kept by time, with a cap on its length.
class FrameTimeHistory {
public:
    explicit FrameTimeHistory(float seconds = 5.0f, std::size_t maxFrames = 1000);

    // One frame's duration in seconds; a negative or non-finite one is not a frame and is left out.
    void add(float deltaTime);
    // Frame times in milliseconds, oldest first.
    const std::vector<float>& milliseconds() const { return times; }
    // Frames per second over the most recent second (or over all there is, when less).
    float framesPerSecond() const;
    float longestMilliseconds() const;
    float spanSeconds() const { return span; }

    // Marks the frame to be added next, the first a settings change can take effect in, for the
    // graph to show where it came. A mark goes with its frame when that frame is dropped.
    void mark();
    // The marks' places among milliseconds(), oldest first; a mark whose frame has not been
    // added yet stands at milliseconds().size().
    std::vector<std::size_t> markPlaces() const;

private:
    float seconds;
    std::size_t maxFrames;
    std::vector<float> times;
    float span = 0.0f; // the kept times added up, in seconds
    std::uint64_t added = 0; // frames added since the start; the first kept one is added - times.size()
    std::vector<std::uint64_t> marks; // the marked frames' numbers since the start
};
