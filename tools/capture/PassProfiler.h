#pragma once

#include <array>
#include <cstdio>
#include <vector>

enum class Pass { DirectionalShadow, PointShadow, Lit, Terrain, Sky };
constexpr int passCount = 5;

// Times each pass of a frame twice: by the wall clock between two glFinish calls, and by a
// GL_TIME_ELAPSED query (with a glFlush right after it begins, without which llvmpipe's
// queries miss most of the fragment work).
class PassProfiler {
public:
    PassProfiler();
    ~PassProfiler();
    PassProfiler(const PassProfiler&) = delete;
    PassProfiler& operator=(const PassProfiler&) = delete;

    void begin(Pass pass);
    void end(Pass pass);
    // Medians over the profiled frames: ms_<pass> (wall clock) and gpu_ms_<pass> (queries).
    void printFigures(std::FILE* out);

private:
    std::array<unsigned, passCount> queries {};
    std::array<std::vector<double>, passCount> wallMilliseconds;
    std::array<std::vector<double>, passCount> queryMilliseconds;
    double beganAt = 0.0;
};
