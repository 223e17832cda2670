#pragma once

#include "render/TechniqueSettings.h"

#include <string>
#include <vector>

// What kind of value a technique setting holds.
enum class SettingKind {
    // A number between minimum and maximum.
    Number,
    // One of a few whole numbers (filter taps, map sides).
    Choice,
    // A linear RGB colour, each component between minimum and maximum.
    Colour,
    // How the shadow maps are redrawn: "incremental" or "whole".
    Policy,
};

// One technique setting: its name on the command line and in files, its kind and range, its
// meaning in a line, and where it lives in TechniqueSettings. Its default is what a
// default-made TechniqueSettings holds there.
struct TechniqueSettingInfo {
    const char* name;
    SettingKind kind;
    float minimum;
    float maximum;
    std::vector<int> choices;
    const char* meaning;
    float TechniqueSettings::*number;
    int TechniqueSettings::*choice;
    glm::vec3 TechniqueSettings::*colour;
    ShadowRedrawPolicy TechniqueSettings::*policy;
};

// Every setting, in the order the panel and the list show them.
const std::vector<TechniqueSettingInfo>& techniqueSettingTable();
// The setting of that name, or null.
const TechniqueSettingInfo* findTechniqueSetting(const std::string& name);

// Whether the setting holds the same value in both settings.
bool sameSettingValue(const TechniqueSettingInfo& info, const TechniqueSettings& a, const TechniqueSettings& b);
// Gives the setting in to the value it holds in from.
void copySettingValue(const TechniqueSettingInfo& info, const TechniqueSettings& from, TechniqueSettings& to);
// Whether the setting holds its default in these settings.
bool isAtDefault(const TechniqueSettingInfo& info, const TechniqueSettings& settings);
// Puts the setting back to its default.
void resetToDefault(const TechniqueSettingInfo& info, TechniqueSettings& settings);
