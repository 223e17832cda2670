#include "app/Settings.h"

#include "common/Console.h"
#include "common/InputFile.h"

#include <INIReader.h>

#include <climits>

namespace {

// INIReader parses integers like strtol with base 0; values beyond an int fall back to the default.
int readInt(const INIReader& reader, const char* key, int fallback)
{
    const long value = reader.GetInteger("window", key, fallback);
    return value < INT_MIN || value > INT_MAX ? fallback : static_cast<int>(value);
}

// A number that no window can have is reported and replaced by the default: the window
// system would otherwise abort on a negative size or be killed by the X server on a huge one.
int readWindowSize(const INIReader& reader, const std::string& path, const char* key, int fallback)
{
    const long value = reader.GetInteger("window", key, fallback);
    if (value >= minWindowSize && value <= maxWindowSize)
        return static_cast<int>(value);
    outLine("ERROR: Window ", key, " '", reader.Get("window", key, ""), "' in '", path, "' is not between ",
        minWindowSize, " and ", maxWindowSize, ". Using ", fallback, " instead.");
    return fallback;
}

// An import limit outside what the importer takes keeps its default, with one line.
int readImportLimit(const INIReader& reader, const std::string& path, const char* key, int low, int high, int fallback)
{
    const long value = reader.GetInteger("import", key, fallback);
    if (value >= low && value <= high)
        return static_cast<int>(value);
    outLine("ERROR: Import ", key, " '", reader.Get("import", key, ""), "' in '", path, "' is not between ", low,
        " and ", high, ". Using ", fallback, " instead.");
    return fallback;
}

} // namespace

Settings readSettings(const std::string& path)
{
    Settings settings;
    const InputFile file = readInputFile(path, maxSettingsFileBytes);
    if (file.status == InputFile::Status::CannotOpen) {
        outLine("ERROR: Failed to load '", path, "'. Using default values instead.");
        return settings;
    }
    if (file.status == InputFile::Status::Refused) {
        outLine("ERROR: Failed to load '", path, "': ", file.reason, ". Using default values instead.");
        return settings;
    }
    const INIReader reader(file.text.data(), file.text.size());
    if (reader.ParseError() < 0) {
        outLine("ERROR: Failed to load '", path, "'. Using default values instead.");
        return settings;
    }
    settings.width = readWindowSize(reader, path, "width", settings.width);
    settings.height = readWindowSize(reader, path, "height", settings.height);
    settings.refreshRate = readInt(reader, "refresh_rate", settings.refreshRate);
    settings.title = reader.Get("window", "title", settings.title);
    ImportLimits& limits = settings.importLimits;
    limits.memoryMegabytes = readImportLimit(
        reader, path, "memory_mb", minImportMemoryMegabytes, maxImportMemoryMegabytes, limits.memoryMegabytes);
    limits.cpuSeconds = readImportLimit(reader, path, "cpu_seconds", minImportSeconds, maxImportSeconds, limits.cpuSeconds);
    limits.deadlineSeconds
        = readImportLimit(reader, path, "deadline_seconds", minImportSeconds, maxImportSeconds, limits.deadlineSeconds);
    return settings;
}
