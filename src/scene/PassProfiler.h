#pragma once

// The profiler lives with the passes now; this keeps the front ends' include working until
// they name render/PassProfiler.h.
#include "render/PassProfiler.h"
