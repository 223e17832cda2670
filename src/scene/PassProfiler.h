#pragma once

#include <array>
#include <cstdio>
#include <vector>

enum class Pass { DirectionalShadow, PointShadow, Lit, Terrain, Sky };
constexpr int passCount = 5;

// Times each pass of a frame twice: by the wall clock between two glFinish calls, and by a
// GL_TIME_ELAPSED query (with a glFlush right after it begins, without which llvmpipe's
// queries miss most of the fragment work). Only used when someone asks for the figures:
// the glFinish calls stall the pipeline.
class PassProfiler {
public:
    PassProfiler();
    ~PassProfiler();
    PassProfiler(const PassProfiler&) = delete;
    PassProfiler& operator=(const PassProfiler&) = delete;

    void begin(Pass pass);
    void end(Pass pass);
    // Medians of the samples gathered since the last reset, in milliseconds.
    double wallMilliseconds(Pass pass) const;
    double queryMilliseconds(Pass pass) const;
    // ms_<pass> (wall clock) and gpu_ms_<pass> (queries) as "name: value" lines.
    void printFigures(std::FILE* out) const;
    void reset();

    static const char* name(Pass pass);

private:
    std::array<unsigned, passCount> queries {};
    std::array<std::vector<double>, passCount> wallSamples;
    std::array<std::vector<double>, passCount> querySamples;
    double beganAt = 0.0;
};
