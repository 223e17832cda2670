#include "ui/FrameTimeHistory.h"

#include <algorithm>
#include <cmath>
#include <numeric>

FrameTimeHistory::FrameTimeHistory(float seconds, std::size_t maxFrames)
    : seconds(seconds)
    , maxFrames(std::max<std::size_t>(maxFrames, 1))
{
}

void FrameTimeHistory::add(float deltaTime)
{
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f)
        return;
    times.push_back(deltaTime * 1000.0f);
    ++added;
    // Drop the oldest frames while the rest still cover the time shown; the newest one stays
    // even when it alone is longer. Sums are in milliseconds, where common frame times add up
    // without rounding.
    const float wanted = seconds * 1000.0f;
    float kept = std::accumulate(times.begin(), times.end(), 0.0f);
    std::size_t drop = 0;
    while (drop + 1 < times.size() && (times.size() - drop > maxFrames || kept - times[drop] >= wanted)) {
        kept -= times[drop];
        ++drop;
    }
    times.erase(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(drop));
    span = std::accumulate(times.begin(), times.end(), 0.0f) / 1000.0f;
    const std::uint64_t first = added - times.size();
    marks.erase(std::remove_if(marks.begin(), marks.end(), [first](std::uint64_t frame) { return frame < first; }),
        marks.end());
}

void FrameTimeHistory::mark()
{
    // Two changes before the next frame share its mark.
    if (marks.empty() || marks.back() != added)
        marks.push_back(added);
}

std::vector<std::size_t> FrameTimeHistory::markPlaces() const
{
    const std::uint64_t first = added - times.size();
    std::vector<std::size_t> places;
    for (std::uint64_t frame : marks)
        places.push_back(static_cast<std::size_t>(frame - first));
    return places;
}

float FrameTimeHistory::framesPerSecond() const
{
    float total = 0.0f;
    int frames = 0;
    for (auto it = times.rbegin(); it != times.rend() && total < 1000.0f; ++it) {
        total += *it;
        ++frames;
    }
    return total > 0.0f ? 1000.0f * static_cast<float>(frames) / total : 0.0f;
}

float FrameTimeHistory::longestMilliseconds() const
{
    return times.empty() ? 0.0f : *std::max_element(times.begin(), times.end());
}
