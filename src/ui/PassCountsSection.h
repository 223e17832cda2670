#pragma once

#include "render/PassProfiler.h"

#include <array>

// The panel's Pass counts section: the draws and triangles of each pass in the latest frame
// counted. They are counted beside the pass times, while the Frame section is open (counting).
void passCountsSection(const std::array<PassCount, passCount>& counts, bool counting);
