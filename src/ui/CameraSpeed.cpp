/*
 * Sets the camera's speed from the remembered base, so factors never compound: base 5 with factor
 * 2, then 3, gives 15.
 */
#include "ui/CameraSpeed.h"

#include "camera/Camera.h"

#include <algorithm>
#include <cmath>

CameraSpeed::CameraSpeed(const Camera& camera)
    : base(camera.movementSpeed)
{
}

void CameraSpeed::setFactor(float factor, Camera& camera)
{
    if (!std::isfinite(factor))
        return;
    speedFactor = std::clamp(factor, minFactor, maxFactor);
    camera.movementSpeed = base * speedFactor;
}
