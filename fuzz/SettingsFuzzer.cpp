// Feeds arbitrary bytes to the settings reader as the content of its file.
#include "app/Settings.h"

#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader takes a path. An in-memory file reached through /proc gives the same path in
    // every run, so the strings the reader compares do not change with the process id and a run
    // from a fixed seed repeats.
    static const int fd = memfd_create("settings", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    const Settings settings = readSettings(path);
    // Whatever the file holds, the title is a string and the numbers are ints.
    volatile size_t sink = settings.title.size() + static_cast<size_t>(settings.width);
    (void)sink;
    return 0;
}
