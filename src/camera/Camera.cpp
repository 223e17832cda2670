/*
 * Keeps a camera's position, angles and zoom, and derives the view and projection matrices from
 * them. Input and a recorded path both change the same fields; whichever changes yaw or pitch must
 * then call updateCameraVectors(), because the view matrix and keyboard moves read the derived
 * vectors, not the angles. For playback, loadPath() fills the poses, startPlayback() ties the
 * recording to the clock, and updatePlayback() is called with the current time until it returns
 * false.
 */
#include "camera/Camera.h"

#include "camera/CameraPath.h"
#include "common/Console.h"
#include "common/InputFile.h"
#include "common/LineReports.h"
#include "common/Transforms.h"
#include "environment/Terrain.h"

#include <algorithm>
#include <cmath>
#include <iostream>

Camera::Camera(float fov, float aspect, float nearPlane, float farPlane)
    : fov(fov)
    , aspect(aspect)
    , nearPlane(nearPlane)
    , farPlane(farPlane)
{
    // The default front points along -Z, while yaw 90 and pitch -15 look along +Z and slightly
    // down; this brings the vectors into line with the angles.
    updateCameraVectors();
}

glm::mat4 Camera::getViewMatrix() const
{
    return transforms::lookAt(position, position + front, up);
}

glm::mat4 Camera::getProjectionMatrix() const
{
    return transforms::perspective(fov, aspect, nearPlane, farPlane);
}

void Camera::processKeyboard(CameraMovement direction, float deltaTime)
{
    // Scaling by the frame time keeps speed independent of frame rate: 8.5 units per second over
    // 0.1 s moves 0.85 units.
    const float velocity = movementSpeed * deltaTime;
    switch (direction) {
    case CameraMovement::FORWARD:
        position += front * velocity;
        break;
    case CameraMovement::BACKWARD:
        position -= front * velocity;
        break;
    case CameraMovement::LEFT:
        position -= right * velocity;
        break;
    case CameraMovement::RIGHT:
        position += right * velocity;
        break;
    default:
        break;
    }
    // The ground only ever pushes the camera up. Since front includes the pitch, flying forward
    // while looking down would otherwise go through the terrain.
    if (terrain) {
        const float ground = terrain->getHeight(position.x, position.z) + heightOffset;
        if (ground > position.y)
            position.y = ground;
    }
}

void Camera::processMouseMovement(float xoffset, float yoffset, bool constrainPitch)
{
    yaw += xoffset * mouseSensitivity;
    pitch += yoffset * mouseSensitivity;
    // At 90 degrees front is parallel to worldUp, their cross product is zero and normalising it
    // yields no usable right vector.
    if (constrainPitch) {
        if (pitch > 89.0f)
            pitch = 89.0f;
        if (pitch < -89.0f)
            pitch = -89.0f;
    }
    updateCameraVectors();
}

void Camera::processMouseScroll(float yoffset)
{
    // The wheel works in degrees while fov is stored in radians: one step up at 45 degrees gives
    // 44, a narrower view.
    float degrees = transforms::toDegrees(fov) - yoffset;
    degrees = std::max(degrees, 1.0f);
    degrees = std::min(degrees, 90.0f);
    fov = transforms::toRadians(degrees);
}

void Camera::updateCameraVectors()
{
    const float y = transforms::toRadians(yaw);
    const float p = transforms::toRadians(pitch);
    const glm::vec3 direction(std::cos(y) * std::cos(p), std::sin(p), std::sin(y) * std::cos(p));
    // The order matters: right is built from front, and up from both. Up is thus perpendicular to
    // the view even when the camera is pitched.
    front = glm::normalize(direction);
    right = glm::normalize(glm::cross(front, worldUp));
    up = glm::normalize(glm::cross(right, front));
}

bool Camera::loadPath(const std::string& path)
{
    const InputFile file = readInputFile(path, maxPathFileBytes);
    // Both failures return before poses is assigned, so a previously loaded path survives them.
    if (file.status == InputFile::Status::CannotOpen) {
        errLine("Failed to open camera path file: ", path);
        return false;
    }
    if (file.status == InputFile::Status::Refused) {
        errLine("Failed to open camera path file: ", path, ": ", file.reason);
        return false;
    }
    LineReports reports(std::cerr, path);
    poses = parseCameraPath(file.text, reports);
    reports.finish();
    // True means the file was read, not that it held poses; startPlayback() deals with an empty
    // list.
    return true;
}

void Camera::startPlayback(float now)
{
    if (poses.empty()) {
        errLine("No recorded camera poses available for playback.");
        return;
    }
    playbackStartTime = now;
    playing = true;
    recordStartTime = poses.front().time;
    playbackIndex = 0;
}

void Camera::stopPlayback()
{
    playing = false;
}

bool Camera::updatePlayback(float now)
{
    if (!playing || poses.empty())
        return false;
    // Moves the clock onto the recording's time line: started at 10 with a first pose at 2, a
    // clock of 13 gives t = 5.
    const float t = now - playbackStartTime + recordStartTime;
    const CameraPose& last = poses.back();
    if (t >= last.time) {
        // The last pose is applied exactly, so the final frame moves the camera even though the
        // result is false.
        applyPose(last.position, last.yaw, last.pitch, last.fov);
        playing = false;
        return false;
    }
    // The index only moves forward during playback, so a frame resumes the search where the last
    // one stopped, and a slow frame can skip several poses.
    while (playbackIndex < poses.size() - 1 && t >= poses[playbackIndex + 1].time)
        ++playbackIndex;
    const CameraPose& a = poses[playbackIndex];
    const CameraPose& b = poses[std::min<std::uint64_t>(playbackIndex + 1, poses.size() - 1)];
    // t lies in [a.time, b.time) unless the clock ran backwards since playback started or the
    // file's time stamps do not grow; keep to the segment rather than extrapolating.
    const float span = b.time - a.time;
    float s = span > 0.0f ? (t - a.time) / span : 0.0f;
    s = std::min(std::max(s, 0.0f), 1.0f);
    applyPose((1.0f - s) * a.position + s * b.position, (1.0f - s) * a.yaw + s * b.yaw,
        (1.0f - s) * a.pitch + s * b.pitch, (1.0f - s) * a.fov + s * b.fov);
    return true;
}

void Camera::applyPose(const glm::vec3& eye, float yawDegrees, float pitchDegrees, float fovDegrees)
{
    // A hand-edited path may look straight up or down, or zoom past what the wheel allows; the
    // pose keeps to the limits of interactive control so the view never degenerates.
    position = eye;
    yaw = yawDegrees;
    pitch = std::min(std::max(pitchDegrees, -89.0f), 89.0f);
    fov = transforms::toRadians(std::min(std::max(fovDegrees, 1.0f), 90.0f));
    updateCameraVectors();
}
