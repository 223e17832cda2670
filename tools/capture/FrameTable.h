#pragma once

#include <string>
#include <vector>

// The time of each frame of a run, for scripts: the timed frames, then the frames timed pass by
// pass (whose own time includes the profiler's pipeline stalls).
struct FrameRow {
    int frame = 0;              // the frame's number in the run (1 is the start-up frame)
    double milliseconds = 0.0;
    std::vector<double> passMilliseconds; // one per pass name when profiled, else empty
};

struct FrameTable {
    std::vector<std::string> passNames; // e.g. "lit"; empty when no frame was profiled
    std::vector<FrameRow> rows;

    // Header "frame,ms" then "ms_<pass>" for each pass; one row per frame, the pass cells left
    // empty for frames not profiled. Milliseconds with three decimals.
    std::string csv() const;
};
