#include "camera/CameraGlide.h"

#include "camera/Camera.h"

#include <algorithm>
#include <cmath>

void CameraGlide::start(const Camera& camera, const FramedView& target)
{
    from.position = camera.position;
    from.yaw = camera.yaw;
    from.pitch = camera.pitch;
    to = target;
    // The shorter way round: yaw is not kept within a turn.
    const float turn = std::remainder(to.yaw - from.yaw, 360.0f);
    to.yaw = from.yaw + turn;
    elapsed = 0.0f;
    gliding = true;
}

void CameraGlide::advance(float deltaTime, Camera& camera)
{
    if (!gliding)
        return;
    if (std::isfinite(deltaTime) && deltaTime > 0.0f)
        elapsed += deltaTime;
    const float t = std::min(elapsed / duration, 1.0f);
    // Eased in and out, so the start and the stop are not jolts.
    const float s = t * t * (3.0f - 2.0f * t);
    const bool arrived = t >= 1.0f;
    camera.position = arrived ? to.position : glm::mix(from.position, to.position, s);
    camera.yaw = arrived ? to.yaw : from.yaw + (to.yaw - from.yaw) * s;
    camera.pitch = arrived ? to.pitch : from.pitch + (to.pitch - from.pitch) * s;
    camera.updateCameraVectors();
    gliding = !arrived;
}
