/*
 * Measures each pass between begin and end, which must come in pairs and never nest, because the
 * passes share one start time and one running query at a time.
 */
#include "PassProfiler.h"

#include "FrameStatistics.h"

#include <GL/glew.h>

#include <chrono>

namespace {

// Indexed by the value of Pass, so the order must follow the enum.
const char* const passNames[passCount] = {"dir_shadow", "point_shadow", "lit", "terrain", "sky"};

double nowMilliseconds()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

// Needs a current OpenGL context, as does the destructor.
PassProfiler::PassProfiler() { glGenQueries(passCount, queries.data()); }

PassProfiler::~PassProfiler() { glDeleteQueries(passCount, queries.data()); }

void PassProfiler::begin(Pass pass)
{
    // Waits for earlier work to complete, so that it is not charged to this pass.
    glFinish();
    beganAt = nowMilliseconds();
    glBeginQuery(GL_TIME_ELAPSED, queries[static_cast<int>(pass)]);
    glFlush();
}

void PassProfiler::end(Pass pass)
{
    const int index = static_cast<int>(pass);
    glEndQuery(GL_TIME_ELAPSED);
    glFinish();
    wallMilliseconds[index].push_back(nowMilliseconds() - beganAt);
    GLuint64 nanoseconds = 0;
    // Blocks until the result is there; 2,500,000 ns is stored as 2.5 ms.
    glGetQueryObjectui64v(queries[index], GL_QUERY_RESULT, &nanoseconds);
    queryMilliseconds[index].push_back(static_cast<double>(nanoseconds) / 1.0e6);
}

void PassProfiler::printFigures(std::FILE* out)
{
    for (int i = 0; i < passCount; ++i)
        std::fprintf(out, "ms_%s: %.3f\n", passNames[i], median(wallMilliseconds[i]));
    for (int i = 0; i < passCount; ++i)
        std::fprintf(out, "gpu_ms_%s: %.3f\n", passNames[i], median(queryMilliseconds[i]));
}
