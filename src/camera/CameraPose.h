#pragma once

#include <glm/glm.hpp>

// One sample of a recorded camera flight. Angles in degrees, time in seconds on the
// window system's clock.
struct CameraPose {
    glm::vec3 position {0.0f};
    float yaw = 0.0f;
    float pitch = 0.0f;
    float fov = 0.0f;
    float time = 0.0f;
};
