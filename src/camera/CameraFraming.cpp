/*
 * Computes a view that shows a whole box, replacing the box by its bounding sphere so that the
 * distance does not depend on the viewing side. The camera is set back from the centre along its
 * view direction, then raised and re-aimed if the ground is too high there.
 */
#include "camera/CameraFraming.h"

#include "common/Transforms.h"

#include <algorithm>
#include <cmath>

namespace framing {

glm::vec3 frontOf(float yaw, float pitch)
{
    const float y = transforms::toRadians(yaw);
    const float p = transforms::toRadians(pitch);
    return glm::normalize(glm::vec3(std::cos(y) * std::cos(p), std::sin(p), std::sin(y) * std::cos(p)));
}

FramedView frameBox(const glm::vec3& boxMin, const glm::vec3& boxMax, float yaw, float pitch, float fovY,
    float aspect, float nearPlane, const std::function<float(float x, float z)>& ground, float minAboveGround)
{
    const glm::vec3 centre = 0.5f * (boxMin + boxMax);
    const float radius = std::max(0.5f * glm::length(boxMax - boxMin), 1e-3f);
    const float halfY = 0.5f * fovY;
    // The horizontal half angle follows from the vertical one through the tangent, not by scaling
    // the angle itself.
    const float halfX = std::atan(std::tan(halfY) * std::max(aspect, 1e-3f));
    const float half = std::max(std::min(halfX, halfY), 1e-3f);
    // Sine, because the edge of the view touches the sphere at a tangent: radius 2 and a half
    // angle of 30 degrees give 1.15 * 2 / 0.5 = 4.6.
    const float distance = std::max(margin * radius / std::sin(half), radius + 2.0f * nearPlane);

    FramedView view;
    view.yaw = yaw;
    // The smaller pitch is the steeper one: -5 becomes -15, while -40 stays.
    view.pitch = std::clamp(std::min(pitch, lowestDownwardPitch), -89.0f, 89.0f);
    view.position = centre - distance * frontOf(view.yaw, view.pitch);
    if (ground) {
        const float lowest = ground(view.position.x, view.position.z) + minAboveGround;
        if (view.position.y < lowest) {
            // Straight up from above the centre only takes it farther: the box still fits.
            view.position.y = lowest;
            const glm::vec3 d = glm::normalize(centre - view.position);
            // Reverses frontOf(): the height of the unit direction gives the pitch, x and z the
            // yaw. The inner clamp keeps rounding from pushing asin out of its domain.
            view.pitch = std::clamp(transforms::toDegrees(std::asin(std::clamp(d.y, -1.0f, 1.0f))), -89.0f, 89.0f);
            view.yaw = transforms::toDegrees(std::atan2(d.z, d.x));
        }
    }
    return view;
}

} // namespace framing
