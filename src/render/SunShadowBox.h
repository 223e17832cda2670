#pragma once

#include "render/TechniqueSettings.h"

#include <glm/glm.hpp>

#include <optional>

// The box the sun's shadow map covers: centred on a fixed point of the town (its y not taken
// from the ground), seen from eyeDistance back along the light, halfExtent to each side.
struct SunShadowBox {
    glm::vec3 target;
    float eyeDistance;
    float halfExtent;
    float nearPlane;
    float farPlane;
};

// The light-space matrix of the box for a sun travelling along direction (any length): an
// orthographic projection of the box seen from the sun's side. The identity for no direction.
// No GL here.
glm::mat4 sunLightSpaceMatrix(const SunShadowBox& box, const glm::vec3& direction);

// The frame's light-space matrix: the town's own (townMatrix) while the settings keep the sun
// where the town has it, else the box's for the settings' sun; the town's when there is no box.
glm::mat4 frameLightSpaceMatrix(
    const glm::mat4& townMatrix, const std::optional<SunShadowBox>& box, const TechniqueSettings& settings);
