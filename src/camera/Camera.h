#pragma once

#include "camera/CameraMovement.h"
#include "camera/CameraPose.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

class Terrain;

// The fly camera: yaw and pitch in degrees, field of view in radians. Keyboard moves keep it
// at least heightOffset above the terrain; a loaded camera path can drive it instead.
class Camera {
public:
    Camera(float fov, float aspect, float nearPlane, float farPlane);

    glm::mat4 getViewMatrix() const;
    glm::mat4 getProjectionMatrix() const;
    void processKeyboard(CameraMovement direction, float deltaTime);
    void processMouseMovement(float xoffset, float yoffset, bool constrainPitch = true);
    void processMouseScroll(float yoffset);
    void updateCameraVectors();

    // Camera path playback. Times are seconds on the window system's clock.
    bool loadPath(const std::string& path);
    void startPlayback(float now);
    void stopPlayback();
    bool updatePlayback(float now);

    Terrain* terrain = nullptr;
    float heightOffset = 2.0f;
    glm::vec3 position {0.0f, 0.0f, 3.0f};
    glm::vec3 front {0.0f, 0.0f, -1.0f};
    glm::vec3 up {0.0f, 1.0f, 0.0f};
    glm::vec3 right {1.0f, 0.0f, 0.0f};
    glm::vec3 worldUp {0.0f, 1.0f, 0.0f};
    float yaw = 90.0f;
    float pitch = -15.0f;
    float fov;
    float aspect;
    float nearPlane;
    float farPlane;
    float movementSpeed = 8.5f;
    float mouseSensitivity = 0.1f;
    std::vector<CameraPose> poses;
    bool playing = false;
    float playbackStartTime = 0.0f;
    float recordStartTime = 0.0f;
    std::uint64_t playbackIndex = 0;

private:
    void applyPose(const glm::vec3& eye, float yawDegrees, float pitchDegrees, float fovDegrees);
};
