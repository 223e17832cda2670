#pragma once

#include <array>
#include <cstdio>
#include <vector>

enum class Pass { DirectionalShadow, PointShadow, Lit, Terrain, Sky };
constexpr int passCount = 5;

// Times each pass of a frame three ways: by the wall clock between two glFinish calls, by a
// GL_TIME_ELAPSED query (with a glFlush right after it begins, without which llvmpipe's
// queries miss most of the fragment work), and by the CPU time the whole process (llvmpipe's
// threads included) spent between the two glFinish calls, which other programs on a shared
// machine disturb far less than the wall clock. Only used when someone asks for the figures:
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
    double processCpuMilliseconds(Pass pass) const;
    // ms_<pass> (wall clock), gpu_ms_<pass> (queries) and proc_cpu_ms_<pass> (process CPU time)
    // as "name: value" lines.
    void printFigures(std::FILE* out) const;
    void reset();

    static const char* name(Pass pass);

private:
    std::array<unsigned, passCount> queries {};
    std::array<std::vector<double>, passCount> wallSamples;
    std::array<std::vector<double>, passCount> querySamples;
    std::array<std::vector<double>, passCount> cpuSamples;
    double beganAt = 0.0;
    double cpuBeganAt = 0.0;
};
