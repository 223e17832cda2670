#pragma once

#include "render/TechniqueSettings.h"

#include <string>
#include <vector>

// How both front ends turn their command line into the technique settings they start with. GL-free.

// The defaults, then the values of settingsFile when one is named (its lines on standard error;
// a file that cannot be used leaves the defaults and the run goes on), then each NAME=VALUE
// assignment in the order given, later ones over earlier ones and over the file.
TechniqueSettings startTechniqueSettings(const std::string& settingsFile, const std::vector<std::string>& assignments);

// Whether the settings take every assignment, in the order given; false with the first refusal.
bool checkSettingAssignments(const std::vector<std::string>& assignments, std::string& refusal);

// One line per setting, in the table's order: its name, its default, what it takes and what it
// means, in aligned columns.
std::string techniqueSettingListing();
