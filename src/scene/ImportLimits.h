#pragma once

// What the import process of an opened model file may take: its address space, its processor
// time, and the time the viewer waits for its result. Read from the settings' "import" section.
struct ImportLimits {
    int memoryMegabytes = 4096;
    int cpuSeconds = 120;
    int deadlineSeconds = 60;
};

// The values the settings may give; the importer refuses a limit below 64 MB (its own start
// takes most of that) and the others are a day at most.
constexpr int minImportMemoryMegabytes = 64;
constexpr int maxImportMemoryMegabytes = 1 << 20;
constexpr int minImportSeconds = 1;
constexpr int maxImportSeconds = 86400;
