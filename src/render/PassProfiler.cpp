/*
 * Brackets each pass between begin and end, collecting time samples and, when counting is on,
 * primitive counts. begin drains the pipeline before it reads the clocks and end drains it again
 * before reading them back, so work queued by an earlier pass is not charged to this one. The
 * start times are shared by the passes, so a begin needs its own end before the next begin. The
 * constructor, destructor and measuring calls need a current GL context.
 */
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
    // For example, 2 s and 500000000 ns give 2000 + 500 = 2500 ms.
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

} // namespace

PassProfiler::PassProfiler() { glGenQueries(passCount, queries.data()); }

PassProfiler::~PassProfiler()
{
    glDeleteQueries(passCount, queries.data());
    // GL never hands out 0 as a query name, so a zero first entry means counting was never
    // switched on.
    if (primitiveQueries[0] != 0)
        glDeleteQueries(passCount, primitiveQueries.data());
}

void PassProfiler::setCounting(bool on)
{
    if (on && primitiveQueries[0] == 0)
        glGenQueries(passCount, primitiveQueries.data());
    // Unread answers are dropped, while counts keeps the last figures read.
    if (!on)
        countPending = {};
    countsTaken = on;
}

void PassProfiler::readCount(int index)
{
    if (!countPending[index])
        return;
    GLuint64 primitives = 0;
    glGetQueryObjectui64v(primitiveQueries[index], GL_QUERY_RESULT, &primitives);
    // The draws were stored when the pass ended, so both figures come from the same frame.
    counts[index] = PassCount {pendingDraws[index], primitives};
    countPending[index] = false;
}

void PassProfiler::collectCounts()
{
    for (int i = 0; i < passCount; ++i)
        readCount(i);
}

const char* PassProfiler::name(Pass pass) { return passNames[static_cast<int>(pass)]; }

void PassProfiler::begin(Pass pass)
{
    const int index = static_cast<int>(pass);
    if (countsTaken) {
        // Last frame's answer, before the query is used again; a frame later it is long ready.
        readCount(index);
        glBeginQuery(GL_PRIMITIVES_GENERATED, primitiveQueries[index]);
    }
    if (!timesTaken)
        return;
    glFinish();
    beganAt = nowMilliseconds();
    cpuBeganAt = processCpuNow();
    glBeginQuery(GL_TIME_ELAPSED, queries[index]);
    glFlush();
}

void PassProfiler::end(Pass pass, unsigned draws)
{
    const int index = static_cast<int>(pass);
    if (timesTaken) {
        // The query closes before the drain, so its result is ready when it is read below.
        glEndQuery(GL_TIME_ELAPSED);
        glFinish();
        wallSamples[index].push_back(nowMilliseconds() - beganAt);
        cpuSamples[index].push_back(processCpuNow() - cpuBeganAt);
        GLuint64 nanoseconds = 0;
        glGetQueryObjectui64v(queries[index], GL_QUERY_RESULT, &nanoseconds);
        querySamples[index].push_back(static_cast<double>(nanoseconds) / 1.0e6);
    }
    if (countsTaken) {
        glEndQuery(GL_PRIMITIVES_GENERATED);
        pendingDraws[index] = draws;
        countPending[index] = true;
        // The pipeline has just been drained for the times: the answer costs nothing now.
        if (timesTaken)
            readCount(index);
    }
    // Runs after the measurements, so the callback's own work stays out of this pass's figures.
    if (afterPass)
        afterPass(pass);
}

double PassProfiler::wallMilliseconds(Pass pass) const { return median(wallSamples[static_cast<int>(pass)]); }

double PassProfiler::queryMilliseconds(Pass pass) const { return median(querySamples[static_cast<int>(pass)]); }

double PassProfiler::processCpuMilliseconds(Pass pass) const { return median(cpuSamples[static_cast<int>(pass)]); }

void PassProfiler::reset()
{
    // Only the time samples go; counts and pending queries stay.
    for (auto& samples : wallSamples)
        samples.clear();
    for (auto& samples : querySamples)
        samples.clear();
    for (auto& samples : cpuSamples)
        samples.clear();
}
