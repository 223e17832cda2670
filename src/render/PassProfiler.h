#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

enum class Pass { DirectionalShadow, PointShadow, Lit, Terrain, Sky };
constexpr int passCount = 5;

// What one pass drew in a frame: its draw calls, and the triangles the driver put out of the
// last stage before rasterisation (GL_PRIMITIVES_GENERATED), so the tessellated terrain counts
// what it really became and the lamp's pass counts each triangle once per cube face its
// geometry stage sends it to.
struct PassCount {
    unsigned draws = 0;
    std::uint64_t triangles = 0;
};

// Measures each pass of a frame. Times, three ways: by the wall clock between two glFinish
// calls, by a GL_TIME_ELAPSED query (with a glFlush right after it begins, without which
// llvmpipe's queries miss most of the fragment work), and by the CPU time the whole process
// (llvmpipe's threads included) spent between the two glFinish calls, which other programs on a
// shared machine disturb far less than the wall clock. Counts, when switched on: draws and
// triangles. Only used when someone asks for the figures: the glFinish calls stall the pipeline.
class PassProfiler {
public:
    PassProfiler();
    ~PassProfiler();
    PassProfiler(const PassProfiler&) = delete;
    PassProfiler& operator=(const PassProfiler&) = delete;

    // Times are taken unless switched off; counts only when switched on.
    void setTiming(bool on) { timesTaken = on; }
    void setCounting(bool on);
    bool timing() const { return timesTaken; }
    bool counting() const { return countsTaken; }

    void begin(Pass pass);
    // draws: the draw calls the pass made.
    void end(Pass pass, unsigned draws = 0);
    // Medians of the samples gathered since the last reset, in milliseconds.
    double wallMilliseconds(Pass pass) const;
    double queryMilliseconds(Pass pass) const;
    double processCpuMilliseconds(Pass pass) const;
    // The counts of the latest frame the driver has answered for: with times on, the frame just
    // drawn; without, the frame before (the results are read when the pass next begins, so the
    // frame never waits for them). Zero until then.
    PassCount count(Pass pass) const { return counts[static_cast<int>(pass)]; }
    std::array<PassCount, passCount> allCounts() const { return counts; }
    // Waits for the counts of every pass ended so far.
    void collectCounts();
    void reset();

    static const char* name(Pass pass);

    // Called at the end of each pass once it is measured, for a frame taken apart pass by pass.
    std::function<void(Pass)> afterPass;

private:
    void readCount(int index);

    std::array<unsigned, passCount> queries {};
    std::array<std::vector<double>, passCount> wallSamples;
    std::array<std::vector<double>, passCount> querySamples;
    std::array<std::vector<double>, passCount> cpuSamples;
    double beganAt = 0.0;
    double cpuBeganAt = 0.0;
    bool timesTaken = true;
    bool countsTaken = false;
    std::array<unsigned, passCount> primitiveQueries {};
    std::array<bool, passCount> countPending {};
    std::array<unsigned, passCount> pendingDraws {};
    std::array<PassCount, passCount> counts {};
};
