/*
 * Sends light values to shaders and builds the matrices that shadow maps are drawn with. Lights
 * are kept in two lists, but the uniforms and the matrices both use the front light of each, so
 * the light that shades is the one that casts the shadows. Nothing is cached: a changed light or
 * sun box shows in the next call's result.
 */
#include "scene/Lights.h"

#include "common/Transforms.h"
#include "gpu/Bindings.h"
#include "gpu/Shader.h"

#include <cmath>

namespace {

// A quarter of pi; doubled, it is the 90 degree view that lets six square faces meet without gaps
// or overlap.
constexpr float cubeHalfAngle = 0.785398185f;
// Anything nearer to the light than this along a face's axis is clipped from that face's map.
constexpr float cubeNear = 1.0f;

// One face's view: offset is the direction looked in, up its roll. The up vectors follow the cube
// map convention, so a lookup by direction finds the texel that was drawn.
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

// The prefix is the struct's name in the shader: "dirLight" sets "dirLight.direction" and so on.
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

// Leaves the shader in use. An empty list sets nothing, so the shader keeps the values it had for
// that light.
void Lights::applyTo(Shader& shader) const
{
    shader.use();
    if (!directionalLights.empty())
        directionalLights.front().setUniforms(shader, "dirLight");
    if (!pointLights.empty())
        pointLights.front().setUniforms(shader, "pointLight");
}

glm::mat4 Lights::directionalLightSpaceMatrix() const
{
    if (directionalLights.empty())
        return glm::mat4(1.0f);
    const glm::vec3 d = directionalLights.front().direction;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Also true for a NaN length, so the division below never sees one.
    if (!(length > 0.0f)) // no direction, no light volume
        return glm::mat4(1.0f);
    const glm::vec3 n = d / length;
    const SunBox& box = sunBox;
    // The eye is set back against the light's direction: (0, -2, 0) normalises to (0, -1, 0) and
    // puts it eyeDistance above the target.
    const glm::vec3 eye = box.target - box.eyeDistance * n;
    // Straight up or down has no horizon to roll against; z then serves as the up vector.
    const bool vertical = std::fabs(n.x) < 1e-6f && std::fabs(n.z) < 1e-6f;
    const glm::vec3 up = vertical ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::mat4 view = transforms::lookAt(eye, box.target, up);
    const glm::mat4 projection = transforms::orthographic(
        -box.halfExtent, box.halfExtent, -box.halfExtent, box.halfExtent, box.nearPlane, box.farPlane);
    // Read right to left: world to light view, then to clip space.
    return projection * view;
}

// Gives one matrix per face in cubeFaces order, so an index into the result is also the layer;
// without a point light the result is empty, which callers must allow for.
std::vector<glm::mat4> Lights::pointShadowMatrices() const
{
    std::vector<glm::mat4> matrices;
    if (pointLights.empty())
        return matrices;
    const glm::vec3 p = pointLights.front().position;
    const glm::mat4 projection
        = transforms::perspective(2.0f * cubeHalfAngle, 1.0f, cubeNear, bindings::pointShadowFarPlane);
    // The target is one unit from the light along the face's axis; only its direction matters to
    // the view.
    for (const CubeFace& face : cubeFaces)
        matrices.push_back(projection * transforms::lookAt(p, p + face.offset, face.up));
    return matrices;
}
