/*
 * Compares two sets of technique settings and turns the sun's angles and the lamp's reach into the
 * vectors the lighting takes. Both conversions return fixed constants at the default settings, so
 * rounding in the trigonometry or the scaling cannot shift the default values.
 */
#include "render/TechniqueSettings.h"

#include <cmath>

bool TechniqueSettings::operator==(const TechniqueSettings& other) const
{
    // Exact comparison of each field: TechniqueUniforms::valuesOf reuses its last values on this
    // answer, so a field left out here could change without its uniform being worked out again.
    return sunAzimuth == other.sunAzimuth && sunElevation == other.sunElevation && sunColor == other.sunColor
        && lampColor == other.lampColor && lampReach == other.lampReach && ambient == other.ambient
        && sunShadowBias == other.sunShadowBias && sunShadowFilter == other.sunShadowFilter
        && groundShadowBias == other.groundShadowBias && groundShadowFilter == other.groundShadowFilter
        && sunMapSize == other.sunMapSize && lampShadowBias == other.lampShadowBias
        && lampShadowFilter == other.lampShadowFilter && lampMapSize == other.lampMapSize
        && shadowRedraw == other.shadowRedraw && minTessLevel == other.minTessLevel
        && maxTessLevel == other.maxTessLevel && minDistance == other.minDistance
        && maxDistance == other.maxDistance && segmentsPerScreenHeight == other.segmentsPerScreenHeight
        && normalStrength == other.normalStrength;
}

glm::vec3 sunDirection(const TechniqueSettings& settings)
{
    // This constant is not of unit length (about 0.75), while the computed direction below is.
    if (settings.sunAzimuth == TechniqueSettings::defaultSunAzimuth
        && settings.sunElevation == TechniqueSettings::defaultSunElevation)
        return glm::vec3(-0.4f, -0.6f, -0.2f);
    const double degree = 3.14159265358979323846 / 180.0;
    const double azimuth = settings.sunAzimuth * degree;
    const double elevation = settings.sunElevation * degree;
    // Toward the sun, then turned round: the light travels away from it.
    const glm::dvec3 toSun(std::cos(elevation) * std::cos(azimuth), std::sin(elevation),
        std::cos(elevation) * std::sin(azimuth));
    return glm::vec3(-toSun);
}

glm::vec3 lampAttenuation(const TechniqueSettings& settings)
{
    const glm::vec3 town(1.0f, 0.09f, 0.032f);
    // Written as a negated comparison so that a NaN reach, like zero or a negative one, gets the
    // default attenuation instead of reaching the division.
    if (settings.lampReach == TechniqueSettings::defaultLampReach || !(settings.lampReach > 0.0f))
        return town;
    // Light that falls to a given share at distance d with the town's reach falls to it at
    // d * reach / defaultReach with this one.
    const float shorten = TechniqueSettings::defaultLampReach / settings.lampReach;
    // The quadratic term takes the factor twice because distance is squared there: a reach of 100
    // gives 0.5, so (1, 0.045, 0.008).
    return glm::vec3(town.x, town.y * shorten, town.z * shorten * shorten);
}
