#pragma once

#include "render/TechniqueSettings.h"

#include <glm/glm.hpp>

#include <vector>

// One uniform the technique settings set: a float (one component) or a vec3.
struct TechniqueUniformValue {
    const char* name;
    int components;
    glm::vec3 value;

    bool operator==(const TechniqueUniformValue& other) const;
    bool operator!=(const TechniqueUniformValue& other) const { return !(*this == other); }
};

// Every uniform of the window passes' programs that the settings reach, with its value: the
// lights' ("dirLight.direction", "dirLight.color", "dirLight.ambient", "pointLight.color",
// "pointLight.ambient", "pointLight.attenuation"), the ground's "lightDir", and those of the
// TECHNIQUE_SETTINGS variants ("sunShadowBiasScale", "groundShadowBiasScale",
// "lampShadowBiasScale", "normalStrength", "segmentsPerScreenHeight", "groundAmbient",
// "groundSunTint"). At the defaults each is exactly the value the town sets or the constant the
// default programs hold. A program is sent the names it has. No GL here.
std::vector<TechniqueUniformValue> techniqueUniformValues(const TechniqueSettings& settings);

// The ground's light direction (toward the light) for the settings' sun: its fixed (1, 1, 1)
// turned by the rotation that takes the town's sun direction to the settings' one (about the
// vertical by the change of azimuth, after a tilt by the change of elevation), so exactly
// (1, 1, 1) at the default sun.
glm::vec3 groundLightDirection(const TechniqueSettings& settings);

// The ground's share of light whatever faces the sun: 0.3 at the lights' default ambient of 0.2,
// in proportion to it.
float groundAmbientShare(const TechniqueSettings& settings);

// The sun's colour over its default one, channel by channel: (1, 1, 1) at the default colour.
glm::vec3 groundSunTint(const TechniqueSettings& settings);
