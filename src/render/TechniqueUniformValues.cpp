#include "render/TechniqueUniformValues.h"

#include <cmath>
#include <cstring>

bool TechniqueUniformValue::operator==(const TechniqueUniformValue& other) const
{
    return std::strcmp(name, other.name) == 0 && components == other.components && value == other.value;
}

glm::vec3 groundLightDirection(const TechniqueSettings& settings)
{
    const glm::vec3 ground(1.0f, 1.0f, 1.0f);
    const glm::vec3 town = sunDirection(TechniqueSettings());
    const glm::vec3 moved = sunDirection(settings);
    if (moved == town)
        return ground;
    // Rodrigues' rotation about the axis normal to both directions, by the angle between them.
    const glm::dvec3 from = glm::normalize(glm::dvec3(town));
    const glm::dvec3 to = glm::normalize(glm::dvec3(moved));
    const glm::dvec3 v(ground);
    const double cosine = glm::clamp(glm::dot(from, to), -1.0, 1.0);
    glm::dvec3 axis = glm::cross(from, to);
    const double sine = glm::length(axis);
    if (sine < 1e-12) {
        if (cosine > 0.0)
            return ground;
        // Turned right round: half a turn about any axis across the town's direction.
        axis = glm::normalize(glm::cross(from, std::fabs(from.y) < 0.9 ? glm::dvec3(0.0, 1.0, 0.0) : glm::dvec3(1.0, 0.0, 0.0)));
        return glm::vec3(2.0 * glm::dot(axis, v) * axis - v);
    }
    axis /= sine;
    const glm::dvec3 turned = v * cosine + glm::cross(axis, v) * sine + axis * glm::dot(axis, v) * (1.0 - cosine);
    return glm::vec3(turned);
}

float groundAmbientShare(const TechniqueSettings& settings)
{
    static const TechniqueSettings defaults;
    if (settings.ambient == defaults.ambient)
        return 0.3f;
    return 1.5f * settings.ambient;
}

glm::vec3 groundSunTint(const TechniqueSettings& settings)
{
    static const TechniqueSettings defaults;
    if (settings.sunColor == defaults.sunColor)
        return glm::vec3(1.0f);
    const glm::vec3& base = defaults.sunColor;
    return glm::vec3(settings.sunColor.x / base.x, settings.sunColor.y / base.y, settings.sunColor.z / base.z);
}

std::vector<TechniqueUniformValue> techniqueUniformValues(const TechniqueSettings& settings)
{
    const auto one = [](const char* name, float value) { return TechniqueUniformValue {name, 1, glm::vec3(value, 0.0f, 0.0f)}; };
    const auto three = [](const char* name, const glm::vec3& value) { return TechniqueUniformValue {name, 3, value}; };
    const glm::vec3 ambient(settings.ambient);
    return {
        three("dirLight.direction", sunDirection(settings)),
        three("dirLight.color", settings.sunColor),
        three("dirLight.ambient", ambient),
        three("pointLight.color", settings.lampColor),
        three("pointLight.ambient", ambient),
        three("pointLight.attenuation", lampAttenuation(settings)),
        three("lightDir", groundLightDirection(settings)),
        one("sunShadowBiasScale", settings.sunShadowBias),
        one("groundShadowBiasScale", settings.groundShadowBias),
        one("lampShadowBiasScale", settings.lampShadowBias),
        one("normalStrength", settings.normalStrength),
        one("segmentsPerScreenHeight", settings.segmentsPerScreenHeight),
        one("groundAmbient", groundAmbientShare(settings)),
        three("groundSunTint", groundSunTint(settings)),
    };
}
