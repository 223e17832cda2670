#pragma once

#include "render/TechniqueSettings.h"

#include <string>

// The definitions the window passes' programs are built with for the settings, put after the
// version line as a debug view's are: TECHNIQUE_SETTINGS when a setting is read through a uniform
// that the default programs hold as a constant (the depth-bias scales, the normal-mapping
// strength, the terrain's segments per screen height, the ground's ambient share and tint), and a
// filter's taps (SUN_SHADOW_TAPS_1, _4, _16; GROUND_SHADOW_TAPS_1, _4, _9; LAMP_SHADOW_TAPS_1,
// _16) when a shadow is looked up with other than its default number of comparisons. Empty when
// every setting the programs read is at its default: the default programs draw then. Settings
// that reach only uniforms the default programs have (the sun's direction and the lamp) or no
// program at all (map sizes, redraw policy, tessellation levels) add nothing. No GL here.
std::string techniqueDefinitions(const TechniqueSettings& settings);

namespace techniquedefinitions {
inline const char* const uniforms = "TECHNIQUE_SETTINGS";
} // namespace techniquedefinitions
