#include "app/Settings.h"

#include "common/Console.h"

#include <INIReader.h>

#include <climits>

namespace {

// INIReader parses integers like strtol with base 0; values beyond an int fall back to the default.
int readInt(const INIReader& reader, const char* key, int fallback)
{
    const long value = reader.GetInteger("window", key, fallback);
    return value < INT_MIN || value > INT_MAX ? fallback : static_cast<int>(value);
}

} // namespace

Settings readSettings(const std::string& path)
{
    Settings settings;
    const INIReader reader(path);
    if (reader.ParseError() < 0) {
        outLine("ERROR: Failed to load '", path, "'. Using default values instead.");
        return settings;
    }
    settings.width = readInt(reader, "width", settings.width);
    settings.height = readInt(reader, "height", settings.height);
    settings.refreshRate = readInt(reader, "refresh_rate", settings.refreshRate);
    settings.title = reader.Get("window", "title", settings.title);
    return settings;
}
