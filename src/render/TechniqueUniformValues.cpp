#include "render/TechniqueUniformValues.h"

#include <cmath>
#include <cstring>

bool TechniqueUniformValue::operator==(const TechniqueUniformValue& other) const
{
    return std::strcmp(name, other.name) == 0 && components == other.components && value == other.value;
}

namespace {

constexpr double radiansPerDegree = 3.14159265358979323846 / 180.0;

// Turns v about +y so that its azimuth (from +x toward +z) grows by angle.
glm::dvec3 turnAboutVertical(const glm::dvec3& v, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return glm::dvec3(v.x * c - v.z * s, v.y, v.x * s + v.z * c);
}

// Turns v about +z: a vector at azimuth 0 rises by angle.
glm::dvec3 raiseAboutZ(const glm::dvec3& v, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return glm::dvec3(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
}

} // namespace

glm::vec3 groundLightDirection(const TechniqueSettings& settings)
{
    const glm::vec3 ground(1.0f, 1.0f, 1.0f);
    if (sunDirection(settings) == sunDirection(TechniqueSettings()))
        return ground;
    // The turn that takes the town's sun to the settings' one: round to azimuth 0, up or down by
    // the change of elevation, round to the new azimuth. A change of azimuth alone turns the
    // ground's light about the vertical by as much.
    const double fromAzimuth = TechniqueSettings::defaultSunAzimuth * radiansPerDegree;
    const double rise = (settings.sunElevation - TechniqueSettings::defaultSunElevation) * radiansPerDegree;
    const double toAzimuth = settings.sunAzimuth * radiansPerDegree;
    const glm::dvec3 turned = turnAboutVertical(raiseAboutZ(turnAboutVertical(glm::dvec3(ground), -fromAzimuth), rise), toAzimuth);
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
