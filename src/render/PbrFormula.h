#pragma once

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>

// The opened models' shading on the CPU, term for term as pbr_frag.shader computes it, for
// tests and benches to check the program against. No GL.
namespace pbrformula {

constexpr float pi = 3.14159265358979f;

inline float srgbToLinear(float encoded)
{
    const float c = std::clamp(encoded, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

inline float linearToSrgb(float linear)
{
    const float c = std::clamp(linear, 0.0f, 1.0f);
    return c < 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

inline glm::vec3 linearToSrgb(const glm::vec3& linear)
{
    return {linearToSrgb(linear.r), linearToSrgb(linear.g), linearToSrgb(linear.b)};
}

// The glTF metallic-roughness BRDF times n.l for unit n (normal), v (to the eye) and l (to the
// light): Trowbridge-Reitz distribution, height-correlated Smith visibility, Schlick Fresnel
// with F0 0.04 for dielectrics and the base colour for metals, Lambert for the rest.
inline glm::vec3 brdfTimesCosine(const glm::vec3& n, const glm::vec3& v, const glm::vec3& l, const glm::vec3& baseColor,
    float metallic, float roughness)
{
    const float NdotL = std::clamp(glm::dot(n, l), 0.0f, 1.0f);
    const float NdotV = std::clamp(std::fabs(glm::dot(n, v)), 1e-4f, 1.0f);
    if (NdotL <= 0.0f)
        return glm::vec3(0.0f);
    const glm::vec3 diffuseColor = baseColor * (1.0f - metallic);
    const glm::vec3 f0 = glm::mix(glm::vec3(0.04f), baseColor, metallic);
    const glm::vec3 h = glm::normalize(l + v);
    const float NdotH = std::clamp(glm::dot(n, h), 0.0f, 1.0f);
    const float VdotH = std::clamp(glm::dot(v, h), 0.0f, 1.0f);
    const float alpha = roughness * roughness;
    const float a2 = std::max(alpha * alpha, 1e-7f);
    const float d = NdotH * NdotH * (a2 - 1.0f) + 1.0f;
    const float D = a2 / (pi * d * d);
    const float V = 0.5f
        / (NdotL * std::sqrt(NdotV * NdotV * (1.0f - a2) + a2) + NdotV * std::sqrt(NdotL * NdotL * (1.0f - a2) + a2));
    const glm::vec3 F = f0 + (glm::vec3(1.0f) - f0) * std::pow(1.0f - VdotH, 5.0f);
    return ((glm::vec3(1.0f) - F) * diffuseColor / pi + F * D * V) * NdotL;
}

// Khronos PBR Neutral tone mapping, linear to linear.
inline glm::vec3 neutralToneMap(glm::vec3 color)
{
    const float startCompression = 0.8f - 0.04f;
    const float desaturation = 0.15f;
    const float x = std::min(color.r, std::min(color.g, color.b));
    const float offset = x < 0.08f ? x - 6.25f * x * x : 0.04f;
    color -= offset;
    const float peak = std::max(color.r, std::max(color.g, color.b));
    if (peak < startCompression)
        return color;
    const float d = 1.0f - startCompression;
    const float newPeak = 1.0f - d * d / (peak + d - startCompression);
    color *= newPeak / peak;
    const float g = 1.0f - 1.0f / (desaturation * (peak - newPeak) + 1.0f);
    return glm::mix(color, glm::vec3(newPeak), g);
}

} // namespace pbrformula
