#pragma once

#include <glm/glm.hpp>

// The few matrix and angle operations the camera, lights and scene objects share.
// Column vectors, column-major matrices, right-handed world with y up, clip depth -1..1.
namespace transforms {

constexpr float degreesToRadiansFactor = 0.017453292f;
constexpr float radiansToDegreesFactor = 57.29578f;

inline float toRadians(float degrees) { return degrees * degreesToRadiansFactor; }
inline float toDegrees(float radians) { return radians * radiansToDegreesFactor; }

// Right-handed look-at: rows s, u, -f with the eye's translation in column 3.
glm::mat4 lookAt(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up);
// OpenGL perspective projection from a vertical field of view in radians.
glm::mat4 perspective(float fovRadians, float aspect, float nearPlane, float farPlane);
// OpenGL orthographic projection.
glm::mat4 orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);

glm::mat4 translation(const glm::vec3& offset);
glm::mat4 scaling(const glm::vec3& factors);
// Right-hand rule rotation about a unit axis by an angle in radians:
// cos t * I + (1 - cos t) * u u^T + sin t * [u]x.
glm::mat4 rotation(float radians, const glm::vec3& unitAxis);

} // namespace transforms
