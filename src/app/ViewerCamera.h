#pragma once

// The camera every front end builds: a vertical field of view of 3.141592 / 3 radians
// (a hair under 60 degrees), held as a double and narrowed when the camera is built.
namespace viewerCamera {

constexpr double fieldOfView = 3.141592 / 3.0;
constexpr float nearPlane = 0.1f;
constexpr float farPlane = 1000.0f;

// Width over height, both converted to float first.
inline float aspectOf(int width, int height)
{
    return static_cast<float>(width) / static_cast<float>(height);
}

} // namespace viewerCamera
