/*
 * Turns material numbers into lighting terms with functions that depend only on their arguments
 * and keep no state. Factors that are not finite are replaced before any arithmetic, so infinity
 * counts as missing just as NaN does.
 */
#include "model/MaterialRules.h"

#include <algorithm>
#include <cmath>

namespace materialrules {

namespace {

float unit(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

constexpr float dielectricReflectance = 0.04f;
constexpr float maxShininess = 1024.0f;
constexpr float defaultMaskCut = 0.5f;

} // namespace

float specularStrength(float metallic, float roughness)
{
    const float m = unit(metallic);
    // Metallic 0.5 and roughness 0.25 give (0.04 + 0.96 * 0.5) * 0.75 = 0.39.
    return (dielectricReflectance + (1.0f - dielectricReflectance) * m) * (1.0f - unit(roughness));
}

float shininessFromRoughness(float roughness)
{
    const float a = unit(roughness) * unit(roughness);
    // Below this the exponent is past the cap anyway; it keeps the division finite.
    if (a * a < 2.0f / (maxShininess + 2.0f))
        return maxShininess;
    // Roughness 0.5 gives a = 0.25 and 2 / 0.0625 - 2 = 30; roughness 1 gives 0, which the clamp
    // lifts to 1.
    return std::clamp(2.0f / (a * a) - 2.0f, 1.0f, maxShininess);
}

float alphaCutoff(const std::string& alphaMode, float cutoff)
{
    if (alphaMode == "MASK")
        return std::isfinite(cutoff) ? std::clamp(cutoff, 0.0f, 1.0f) : defaultMaskCut;
    return 0.0f;
}

AlphaMode alphaModeOf(const std::string& alphaMode)
{
    if (alphaMode == "MASK")
        return AlphaMode::Mask;
    if (alphaMode == "BLEND")
        return AlphaMode::Blend;
    return AlphaMode::Opaque;
}

float unitFactor(float value, float fallback) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : fallback; }

} // namespace materialrules
