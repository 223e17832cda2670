#include "render/PassProfiler.h"

#include "common/FrameStatistics.h"

#include <GL/glew.h>

#include <chrono>
#include <ctime>

namespace {

const char* const passNames[passCount] = {"dir_shadow", "point_shadow", "lit", "terrain", "sky"};

double nowMilliseconds()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double processCpuNow()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

} // namespace

PassProfiler::PassProfiler() { glGenQueries(passCount, queries.data()); }

PassProfiler::~PassProfiler() { glDeleteQueries(passCount, queries.data()); }

const char* PassProfiler::name(Pass pass) { return passNames[static_cast<int>(pass)]; }

void PassProfiler::begin(Pass pass)
{
    glFinish();
    beganAt = nowMilliseconds();
    cpuBeganAt = processCpuNow();
    glBeginQuery(GL_TIME_ELAPSED, queries[static_cast<int>(pass)]);
    glFlush();
}

void PassProfiler::end(Pass pass)
{
    const int index = static_cast<int>(pass);
    glEndQuery(GL_TIME_ELAPSED);
    glFinish();
    wallSamples[index].push_back(nowMilliseconds() - beganAt);
    cpuSamples[index].push_back(processCpuNow() - cpuBeganAt);
    GLuint64 nanoseconds = 0;
    glGetQueryObjectui64v(queries[index], GL_QUERY_RESULT, &nanoseconds);
    querySamples[index].push_back(static_cast<double>(nanoseconds) / 1.0e6);
}

double PassProfiler::wallMilliseconds(Pass pass) const { return median(wallSamples[static_cast<int>(pass)]); }

double PassProfiler::queryMilliseconds(Pass pass) const { return median(querySamples[static_cast<int>(pass)]); }

double PassProfiler::processCpuMilliseconds(Pass pass) const { return median(cpuSamples[static_cast<int>(pass)]); }

void PassProfiler::printFigures(std::FILE* out) const
{
    for (int i = 0; i < passCount; ++i)
        std::fprintf(out, "ms_%s: %.3f\n", passNames[i], wallMilliseconds(static_cast<Pass>(i)));
    for (int i = 0; i < passCount; ++i)
        std::fprintf(out, "gpu_ms_%s: %.3f\n", passNames[i], queryMilliseconds(static_cast<Pass>(i)));
    for (int i = 0; i < passCount; ++i)
        std::fprintf(out, "proc_cpu_ms_%s: %.3f\n", passNames[i], processCpuMilliseconds(static_cast<Pass>(i)));
}

void PassProfiler::reset()
{
    for (auto& samples : wallSamples)
        samples.clear();
    for (auto& samples : querySamples)
        samples.clear();
    for (auto& samples : cpuSamples)
        samples.clear();
}
