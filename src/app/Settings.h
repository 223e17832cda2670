#pragma once

#include "scene/ImportLimits.h"

#include <cstddef>
#include <string>

// Settings from "assets/settings.ini": the window (section "window") and the limits of the
// import process of opened model files (section "import").
struct Settings {
    int width = 800;
    int height = 800;
    int refreshRate = 60;
    std::string title = "Eldvarra";
    ImportLimits importLimits;
};

// Window sizes the settings may ask for, in screen coordinates on each side. Beyond 16384 no
// OpenGL 4.5 driver we know of can draw into the window (llvmpipe's and most GPUs' largest
// viewport and framebuffer), and the window system refuses or dies on larger or negative ones.
constexpr int minWindowSize = 1;
constexpr int maxWindowSize = 16384;

// Largest settings file read; the four window settings take under a hundred bytes.
constexpr std::size_t maxSettingsFileBytes = 64 * 1024;

// Reads the settings file; a file that cannot be opened, is not a regular file or is larger than
// maxSettingsFileBytes is reported with one line and every setting keeps its default. Lines that
// do not parse are skipped silently. A width or height outside minWindowSize..maxWindowSize keeps
// its default, with one line saying so, as does an import limit outside its range (memory_mb
// minImportMemoryMegabytes..maxImportMemoryMegabytes, cpu_seconds and deadline_seconds
// minImportSeconds..maxImportSeconds).
Settings readSettings(const std::string& path);
