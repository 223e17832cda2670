#pragma once

#include "render/PassProfiler.h"

#include <array>

// The draws and triangles of each pass, as a table inside the panel's Frame section (they are
// counted while that section is open, beside the pass times).
void passCountsTable(const std::array<PassCount, passCount>& counts);
