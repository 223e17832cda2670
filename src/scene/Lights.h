#pragma once

#include "render/SunShadowBox.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

class Shader;

struct DirectionalLight {
    glm::vec3 color {1.0f};
    glm::vec3 ambient {0.0f};
    glm::vec3 diffuse {0.0f};
    glm::vec3 specular {0.0f};
    glm::vec3 direction {0.0f, -1.0f, 0.0f}; // the way the light travels; need not be unit length

    void setUniforms(Shader& shader, const std::string& prefix) const;
};

struct PointLight {
    glm::vec3 color {1.0f};
    glm::vec3 ambient {0.0f};
    glm::vec3 diffuse {0.0f};
    glm::vec3 specular {0.0f};
    glm::vec3 position {0.0f};
    glm::vec3 attenuation {1.0f, 0.0f, 0.0f}; // constant, linear, quadratic

    void setUniforms(Shader& shader, const std::string& prefix) const;
};

// The scene's lights. Every operation reads only the first light of each kind.
class Lights {
public:
    // The sun's shadow box (the frame's, for a sun the settings move, is the same box).
    using SunBox = SunShadowBox;
    static inline const SunBox sunBox {glm::vec3(0.0f, -84.3137f, 25.0f), 30.0f, 20.0f, 1.0f, 90.0f};

    void addDirectionalLight(const DirectionalLight& light);
    void addPointLight(const PointLight& light);
    void applyTo(Shader& shader) const;
    glm::mat4 directionalLightSpaceMatrix() const;
    std::vector<glm::mat4> pointShadowMatrices() const;

    std::vector<DirectionalLight> directionalLights;
    std::vector<PointLight> pointLights;
};
