#pragma once

// The import process's exit statuses, as the viewer reads them.
namespace importexit {
constexpr int ok = 0;
constexpr int usage = 2;
constexpr int outOfMemory = 3;
constexpr int sandboxFailed = 4;
constexpr int cannotWrite = 5;
} // namespace importexit
