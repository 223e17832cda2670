#pragma once

#include <string>

// Window settings from "assets/settings.ini", section "window".
struct Settings {
    int width = 800;
    int height = 800;
    int refreshRate = 60;
    std::string title = "Eldvarra";
};

// Reads the settings file; a file that cannot be opened is reported once and every
// setting keeps its default. Lines that do not parse are skipped silently.
Settings readSettings(const std::string& path);
