// Feeds arbitrary bytes to the settings reader as the content of its file.
#include "app/Settings.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/eldvarra-fuzz-settings-" + std::to_string(getpid()) + ".ini";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    const Settings settings = readSettings(path);
    // Whatever the file holds, the title is a string and the numbers are ints.
    volatile size_t sink = settings.title.size() + static_cast<size_t>(settings.width);
    (void)sink;
    return 0;
}
