#pragma once

#include <glm/glm.hpp>

// The split-sum approximation of image-based specular light: the GGX specular lobe's integral
// over the hemisphere, for a white environment, split into the scale and the bias of F0
// (Fresnel by Schlick), as a function of NdotV and the perceptual roughness (alpha =
// roughness^2, Smith-Schlick geometry with k = alpha / 2). The BRDF table's shader computes the
// same sums in GLSL; these are the CPU side of it, for the tests and anything that needs a value.
namespace splitsum {

// The i-th of count points of the Hammersley set in [0,1)^2 (the second coordinate is the
// bit-reversed index), the same sequence the shaders use.
glm::vec2 hammersley(unsigned i, unsigned count);

// A half vector around +z drawn from the GGX normal distribution for the point xi.
glm::vec3 importanceSampleGGX(const glm::vec2& xi, float roughness);

// Smith-Schlick geometry term for image-based light (k = alpha / 2).
float geometrySmith(float NdotV, float NdotL, float roughness);

// The scale (x) and bias (y) of F0 by importance sampling, with the given number of samples,
// as the table's shader computes it.
glm::vec2 integrate(float NdotV, float roughness, unsigned samples);

// The same integral by plain quadrature over the hemisphere (steps in each of the two angles),
// with no importance sampling: a check on the sampled version, too slow for anything else.
glm::vec2 integrateByQuadrature(float NdotV, float roughness, unsigned steps);

} // namespace splitsum
