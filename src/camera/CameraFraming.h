#pragma once

#include <glm/glm.hpp>

#include <functional>

// Where the camera goes to show a box whole. No GL.
struct FramedView {
    glm::vec3 position {0.0f};
    float yaw = 0.0f;   // degrees, as the camera keeps them
    float pitch = 0.0f;
};

namespace framing {

// The view never looks up at what it frames by less than this (degrees below level), so it
// stands above the box's centre and the ground cannot come between.
constexpr float lowestDownwardPitch = -15.0f;
// Room left around the box's bounding sphere.
constexpr float margin = 1.15f;

// The direction the camera looks in at yaw and pitch (degrees), as the camera computes it.
glm::vec3 frontOf(float yaw, float pitch);

// A view of the box [boxMin, boxMax] from the side the camera looks at it now (its yaw; its
// pitch, tilted down to lowestDownwardPitch when flatter), aimed at the box's centre and far
// enough back that the box's bounding sphere fits the narrower of the two view angles. fovY is
// the vertical field of view in radians, aspect width over height; a box too small for that
// is seen from twice nearPlane beyond its sphere, so that the near plane does not cut it. With
// a ground, a view that would be lower than minAboveGround over it is lifted there and aimed
// at the centre again.
FramedView frameBox(const glm::vec3& boxMin, const glm::vec3& boxMax, float yaw, float pitch, float fovY,
    float aspect, float nearPlane, const std::function<float(float x, float z)>& ground = nullptr,
    float minAboveGround = 0.0f);

} // namespace framing
