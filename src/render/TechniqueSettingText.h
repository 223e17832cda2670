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
