#pragma once

#include <glm/glm.hpp>

// An object's matrix T(position) * S(scale) * Rz * Ry * Rx, angles in degrees: a vertex is
// turned about x, then y, then z, then scaled along the world axes, then moved.
glm::mat4 composeObjectMatrix(const glm::vec3& position, const glm::vec3& scale, const glm::vec3& rotationDegrees);

// World-space origin of a model matrix (its translation column).
glm::vec3 matrixOrigin(const glm::mat4& modelMatrix);
