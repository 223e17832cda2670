#pragma once

#include "render/PassProfiler.h"

#include <array>
#include <cstdint>
#include <vector>

// How many fragments each window pass adds per pixel in the overdraw view, read back from the
// window's counts after each pass and averaged over the frames tallied. The lit pass starts
// from a cleared window; each later pass adds to what is there. Reading back stalls the
// pipeline: only for the capture tool's figures.
class OverdrawTally {
public:
    // Reads the window's counts after a pass of an overdraw frame (GL).
    void afterPass(Pass pass, int width, int height);
    // The counting without GL: the window's red channel, one byte a pixel, after the pass.
    void addReading(Pass pass, const std::vector<std::uint8_t>& counts);

    // Mean fragments per pixel that the pass added, over the frames it was tallied in.
    double meanPerPixel(Pass pass) const;
    // Mean fragments per pixel of a whole frame (all window passes).
    double framePerPixel() const;
    int frames(Pass pass) const { return tallied[static_cast<size_t>(pass)]; }

private:
    std::array<double, passCount> sums {};
    std::array<int, passCount> tallied {};
    double totalBefore = 0.0;
    std::vector<std::uint8_t> reading;
};
