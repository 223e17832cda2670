/*
 * Builds an object's matrix from its stored parts and reads the place back out of one.
 */
#include "scene/ObjectTransform.h"

#include "common/Transforms.h"

glm::mat4 composeObjectMatrix(const glm::vec3& position, const glm::vec3& scale, const glm::vec3& rotationDegrees)
{
    const glm::mat4 rx = transforms::rotation(transforms::toRadians(rotationDegrees.x), glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::mat4 ry = transforms::rotation(transforms::toRadians(rotationDegrees.y), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 rz = transforms::rotation(transforms::toRadians(rotationDegrees.z), glm::vec3(0.0f, 0.0f, 1.0f));
    // The rightmost factor reaches a vertex first. With the translation leftmost, neither scale
    // nor rotation alters the position, so matrixOrigin returns it unchanged.
    return transforms::translation(position) * transforms::scaling(scale) * rz * ry * rx;
}

glm::vec3 matrixOrigin(const glm::mat4& modelMatrix) { return glm::vec3(modelMatrix[3]); }
