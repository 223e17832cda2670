#pragma once

#include "render/TechniqueSettings.h"

#include <cstddef>
#include <string>
#include <vector>

// The technique settings as a JSON file: one object of setting names to values (numbers, colours
// as [r, g, b], the redraw policy as a string), the names of TechniqueSettingTable.

// Largest technique settings file read; every setting written takes under 1 KB.
constexpr std::size_t maxTechniqueSettingsFileBytes = 64 * 1024;

// Reads the file through the bounded reader. The settings become the defaults with every value
// of the file that is a known name within its range; each value refused adds one line to lines
// and leaves its default. False, the settings untouched and one line, when the file cannot be
// read or holds no JSON object.
bool readTechniqueSettingsFile(const std::string& path, TechniqueSettings& settings, std::vector<std::string>& lines);

// Writes every setting to path, replacing the file whole or not at all. False with the line that
// says why.
bool writeTechniqueSettingsFile(const std::string& path, const TechniqueSettings& settings, std::string& failure);
