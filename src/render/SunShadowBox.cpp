/*
 * Builds the matrix that takes world positions into the sun's shadow map, and decides for each
 * frame whether the town's ready-made matrix still serves or one must be computed from the box.
 */
#include "render/SunShadowBox.h"

#include "common/Transforms.h"

#include <cmath>

glm::mat4 sunLightSpaceMatrix(const SunShadowBox& box, const glm::vec3& direction)
{
    const glm::vec3 d = direction;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Written as a negation so that a NaN length also ends here, before the division.
    if (!(length > 0.0f)) // no direction, no light volume
        return glm::mat4(1.0f);
    const glm::vec3 n = d / length;
    const glm::vec3 eye = box.target - box.eyeDistance * n;
    // Straight up or down has no horizon to roll against; z then serves as the up vector.
    const bool vertical = std::fabs(n.x) < 1e-6f && std::fabs(n.z) < 1e-6f;
    const glm::vec3 up = vertical ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::mat4 view = transforms::lookAt(eye, box.target, up);
    const glm::mat4 projection = transforms::orthographic(
        -box.halfExtent, box.halfExtent, -box.halfExtent, box.halfExtent, box.nearPlane, box.farPlane);
    return projection * view;
}

glm::mat4 frameLightSpaceMatrix(
    const glm::mat4& townMatrix, const std::optional<SunShadowBox>& box, const TechniqueSettings& settings)
{
    const glm::vec3 direction = sunDirection(settings);
    // The comparison is exact: any change of the settings that alters the direction at all
    // switches to the box's matrix.
    if (!box || direction == sunDirection(TechniqueSettings()))
        return townMatrix;
    return sunLightSpaceMatrix(*box, direction);
}
