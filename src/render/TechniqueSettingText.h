#pragma once

#include "render/TechniqueSettingTable.h"

#include <string>

// Sets one setting from "NAME=VALUE", the form --set takes: a number, one of the choices, three
// comma-separated numbers for a colour, "incremental" or "whole". False, with the one line that
// says why (an unknown name, a value that is no value of the kind, one out of range), and the
// settings left as they were.
bool applySettingAssignment(TechniqueSettings& settings, const std::string& assignment, std::string& refusal);

// The setting's value as text, in the form applySettingAssignment reads back to the same value.
std::string settingValueText(const TechniqueSettingInfo& info, const TechniqueSettings& settings);

// The line that refuses value (as the user gave it) for the setting, saying what it takes.
std::string settingValueRefusal(const TechniqueSettingInfo& info, const std::string& value);
// What the setting takes, as the list and the panel show it: "0 to 360", "1, 4, 9, 16",
// "each 0 to 1", "incremental or whole".
std::string settingRangeText(const TechniqueSettingInfo& info);
// The shortest decimal that reads back to exactly this float ("26.56505", "0.2", "360").
std::string floatText(float value);
