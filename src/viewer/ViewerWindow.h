#pragma once

struct GLFWwindow;
struct Settings;

// Opens the viewer's window as start-up specifies: the window system, the window with the
// settings' size, refresh rate and title, its context current with the cursor captured, and
// the GL functions loaded. On failure it prints the failure's line, waits for a key where a
// terminal is attached, sets exitStatus (1 or -1) and returns null.
GLFWwindow* openViewerWindow(const Settings& settings, int& exitStatus);
