/*
 * Holds the scene's lights, hands them to shaders as uniforms and builds the matrices their shadow
 * maps are drawn with. Lights keeps a list of each kind, but uniforms and matrices use only the
 * first entry, so further lights have no effect here.
 */
#include "scene/Lights.h"

#include "common/Transforms.h"
#include "gpu/Bindings.h"
#include "gpu/Shader.h"

#include <cmath>

namespace {

// Pi / 4 radians: doubled below it gives the 90 degrees one cube face must span.
constexpr float cubeHalfAngle = 0.785398185f;
constexpr float cubeNear = 1.0f;

// offset is the direction a face looks in; up must not be parallel to it, which is why the Y faces
// use Z.
struct CubeFace {
    glm::vec3 offset;
    glm::vec3 up;
};

// +X, -X, +Y, -Y, +Z, -Z: the order of the cube map's layers.
const CubeFace cubeFaces[bindings::cubeFaceCount] = {
    {{1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    {{-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
    {{0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
    {{0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}},
    {{0.0f, 0.0f, -1.0f}, {0.0f, -1.0f, 0.0f}},
};

} // namespace

void DirectionalLight::setUniforms(Shader& shader, const std::string& prefix) const
{
    shader.setVec3(prefix + ".direction", direction);
    shader.setVec3(prefix + ".color", color);
    shader.setVec3(prefix + ".ambient", ambient);
    shader.setVec3(prefix + ".diffuse", diffuse);
    shader.setVec3(prefix + ".specular", specular);
}

void PointLight::setUniforms(Shader& shader, const std::string& prefix) const
{
    shader.setVec3(prefix + ".position", position);
    shader.setVec3(prefix + ".color", color);
    shader.setVec3(prefix + ".ambient", ambient);
    shader.setVec3(prefix + ".diffuse", diffuse);
    shader.setVec3(prefix + ".specular", specular);
    shader.setVec3(prefix + ".attenuation", attenuation);
}

void Lights::addDirectionalLight(const DirectionalLight& light) { directionalLights.push_back(light); }

void Lights::addPointLight(const PointLight& light) { pointLights.push_back(light); }

// With no light of a kind, its uniforms are not set here.
void Lights::applyTo(Shader& shader) const
{
    shader.use();
    if (!directionalLights.empty())
        directionalLights.front().setUniforms(shader, "dirLight");
    if (!pointLights.empty())
        pointLights.front().setUniforms(shader, "pointLight");
}

// Gives the identity when there is no directional light.
glm::mat4 Lights::directionalLightSpaceMatrix() const
{
    if (directionalLights.empty())
        return glm::mat4(1.0f);
    return sunLightSpaceMatrix(sunBox, directionalLights.front().direction);
}

// Gives six world-to-clip matrices in the order of cubeFaces, or none without a point light, so
// check for empty before indexing.
std::vector<glm::mat4> Lights::pointShadowMatrices() const
{
    std::vector<glm::mat4> matrices;
    if (pointLights.empty())
        return matrices;
    const glm::vec3 p = pointLights.front().position;
    const glm::mat4 projection
        = transforms::perspective(2.0f * cubeHalfAngle, 1.0f, cubeNear, bindings::pointShadowFarPlane);
    // For a light at (2, 3, 4) the first face looks at (3, 3, 4).
    for (const CubeFace& face : cubeFaces)
        matrices.push_back(projection * transforms::lookAt(p, p + face.offset, face.up));
    return matrices;
}
