#pragma once

#include "render/TechniqueSettingTable.h"

// One setting's value between two settings values, through the table's field.
bool sameSettingValue(const TechniqueSettingInfo& info, const TechniqueSettings& a, const TechniqueSettings& b);
void copySettingValue(const TechniqueSettingInfo& info, const TechniqueSettings& from, TechniqueSettings& to);
