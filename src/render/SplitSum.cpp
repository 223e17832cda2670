/*
 * Estimates the same pair of integrals in two ways. The sampled path turns an index into a
 * Hammersley point, the point into a half vector and that into a light direction, then averages
 * the weights; the quadrature path walks a regular grid of light directions and evaluates the GGX
 * density outright. Both share the view vector and the geometry term, and no state is kept between
 * calls.
 */
#include "render/SplitSum.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace splitsum {

namespace {

// Swaps the halves, then neighbouring bits, pairs, nibbles and bytes, which mirrors all 32 bits: 1
// becomes 0x80000000.
unsigned reverseBits(unsigned bits)
{
    bits = (bits << 16u) | (bits >> 16u);
    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
    return bits;
}

float distributionGGX(float NdotH, float roughness)
{
    // The formula takes alpha squared and alpha is roughness squared, hence the fourth power:
    // roughness 0.5 gives 0.0625.
    const float a2 = roughness * roughness * roughness * roughness;
    const float d = NdotH * NdotH * (a2 - 1.0f) + 1.0f;
    return a2 / (glm::pi<float>() * d * d);
}

// The view direction in the tangent frame (normal +z) for NdotV.
glm::vec3 viewFor(float NdotV) { return glm::vec3(std::sqrt(std::max(0.0f, 1.0f - NdotV * NdotV)), 0.0f, NdotV); }

} // namespace

glm::vec2 hammersley(unsigned i, unsigned count)
{
    // The factor is 2^-32, which brings the reversed index into the unit range: point 1 of 4 is
    // (0.25, 0.5).
    return glm::vec2(static_cast<float>(i) / static_cast<float>(count),
        static_cast<float>(reverseBits(i)) * 2.3283064365386963e-10f);
}

glm::vec3 importanceSampleGGX(const glm::vec2& xi, float roughness)
{
    const float a = roughness * roughness;
    const float phi = 2.0f * glm::pi<float>() * xi.x;
    // xi.y = 0 gives the normal itself, and lower roughness pulls the rest towards it: for xi.y =
    // 0.5 the cosine is about 0.707 at roughness 1 and 0.970 at 0.5.
    const float cosTheta = std::sqrt((1.0f - xi.y) / (1.0f + (a * a - 1.0f) * xi.y));
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    return glm::vec3(std::cos(phi) * sinTheta, std::sin(phi) * sinTheta, cosTheta);
}

float geometrySmith(float NdotV, float NdotL, float roughness)
{
    const float k = roughness * roughness / 2.0f;
    const auto schlick = [k](float NdotX) { return NdotX / (NdotX * (1.0f - k) + k); };
    return schlick(NdotV) * schlick(NdotL);
}

// NdotV and samples must both be above zero, since each is a divisor.
glm::vec2 integrate(float NdotV, float roughness, unsigned samples)
{
    const glm::vec3 V = viewFor(NdotV);
    glm::vec2 sum(0.0f);
    for (unsigned i = 0; i < samples; ++i) {
        const glm::vec3 H = importanceSampleGGX(hammersley(i, samples), roughness);
        // V mirrored about H; rough lobes can send it below the surface, where it adds nothing.
        const glm::vec3 L = 2.0f * glm::dot(V, H) * H - V;
        const float NdotL = std::max(L.z, 0.0f);
        const float NdotH = std::max(H.z, 0.0f);
        const float VdotH = std::max(glm::dot(V, H), 0.0f);
        if (NdotL <= 0.0f)
            continue;
        // The lobe over its sampling density: D cancels, leaving G VdotH / (NdotH NdotV).
        const float visibility = geometrySmith(NdotV, NdotL, roughness) * VdotH / (NdotH * NdotV);
        // Schlick's F0 + (1 - F0) f equals F0 (1 - f) + f, so the first sum scales F0 and the
        // second is added to it.
        const float fresnel = std::pow(1.0f - VdotH, 5.0f);
        sum += glm::vec2((1.0f - fresnel) * visibility, fresnel * visibility);
    }
    // Skipped samples still count in the divisor, because they were drawn from the same density.
    return sum / static_cast<float>(samples);
}

glm::vec2 integrateByQuadrature(float NdotV, float roughness, unsigned steps)
{
    const glm::vec3 V = viewFor(NdotV);
    const float dTheta = 0.5f * glm::pi<float>() / static_cast<float>(steps);
    const float dPhi = 2.0f * glm::pi<float>() / static_cast<float>(2 * steps);
    // Summed in doubles: 100 steps make 20,000 small terms, which would lose precision in a float
    // total.
    glm::dvec2 sum(0.0);
    for (unsigned t = 0; t < steps; ++t) {
        // Midpoints keep theta off both the pole and the horizon; with 4 steps the first is at
        // 11.25 degrees.
        const float theta = (static_cast<float>(t) + 0.5f) * dTheta;
        for (unsigned p = 0; p < 2 * steps; ++p) {
            const float phi = (static_cast<float>(p) + 0.5f) * dPhi;
            const glm::vec3 L(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
            const glm::vec3 H = glm::normalize(V + L);
            const float NdotL = L.z;
            const float VdotH = std::max(glm::dot(V, H), 0.0f);
            // D G / (4 NdotL NdotV), times NdotL and the solid angle of the step.
            const float specular = distributionGGX(std::max(H.z, 0.0f), roughness)
                * geometrySmith(NdotV, NdotL, roughness) / (4.0f * NdotV);
            const float weight = specular * std::sin(theta) * dTheta * dPhi;
            const float fresnel = std::pow(1.0f - VdotH, 5.0f);
            sum += glm::dvec2((1.0f - fresnel) * weight, fresnel * weight);
        }
    }
    return glm::vec2(sum);
}

} // namespace splitsum
