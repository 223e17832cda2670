#include "render/TechniqueDefinitions.h"

#include <initializer_list>

namespace {

std::string defineLine(const std::string& name) { return "#define " + name + "\n"; }

// The taps' definition of a filter, or nothing for the default count (and for a count the
// programs have no variant of, which they draw with the default).
std::string tapsLine(const char* prefix, int taps, int defaultTaps, std::initializer_list<int> variants)
{
    if (taps == defaultTaps)
        return std::string();
    for (int offered : variants)
        if (taps == offered)
            return defineLine(std::string(prefix) + std::to_string(taps));
    return std::string();
}

} // namespace

std::string techniqueDefinitions(const TechniqueSettings& settings)
{
    static const TechniqueSettings defaults;
    // The ground's ambient share follows the lights' ambient and its tint the sun's colour: both
    // are constants of the default terrain program.
    const bool uniforms = settings.sunShadowBias != defaults.sunShadowBias
        || settings.groundShadowBias != defaults.groundShadowBias || settings.lampShadowBias != defaults.lampShadowBias
        || settings.normalStrength != defaults.normalStrength
        || settings.segmentsPerScreenHeight != defaults.segmentsPerScreenHeight || settings.ambient != defaults.ambient
        || settings.sunColor != defaults.sunColor;
    std::string lines;
    if (uniforms)
        lines += defineLine(techniquedefinitions::uniforms);
    lines += tapsLine("SUN_SHADOW_TAPS_", settings.sunShadowFilter, defaults.sunShadowFilter, {1, 4, 16});
    lines += tapsLine("GROUND_SHADOW_TAPS_", settings.groundShadowFilter, defaults.groundShadowFilter, {1, 4, 9});
    lines += tapsLine("LAMP_SHADOW_TAPS_", settings.lampShadowFilter, defaults.lampShadowFilter, {1, 16});
    return lines;
}
