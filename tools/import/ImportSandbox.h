#pragma once

#include <cstddef>
#include <string>

// Builds with AddressSanitizer (and, with it, UndefinedBehaviorSanitizer): their runtimes need
// walls of their own a little lower (below).
#if defined(__SANITIZE_ADDRESS__)
#define ELDVARRA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ELDVARRA_SANITIZED 1
#endif
#endif

// The walls the import process puts up around itself before it reads a byte of the user's file:
// resource limits, then (where the kernel offers Landlock) reads confined to the model's folder,
// then a seccomp filter that leaves reading files, allocating memory and writing the result to
// standard output, and nothing else: no sockets, no new processes or threads, no exec, no file
// opened for writing. What is not allowed fails with EPERM rather than killing the process, so a
// library that probes for something it may not have goes on without it.
struct SandboxLimits {
    std::size_t memoryMegabytes = 4096;
    int cpuSeconds = 120;
};

struct SandboxOutcome {
    bool ok = false;
    bool landlocked = false; // reads confined to the folder (false where the kernel lacks Landlock)
    std::string error;       // what failed, when ok is false
};

// Applies every wall; the calling process stays inside them until it ends.
SandboxOutcome enterImportSandbox(const std::string& readableFolder, const SandboxLimits& limits);
