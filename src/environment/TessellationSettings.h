#pragma once

#include <glm/glm.hpp>

// What the terrain pass needs each frame to choose tessellation levels. cameraPos carries the
// camera's height above the ground in y, not its world height.
struct TessellationSettings {
    glm::vec3 cameraPos;
    float minDistance;
    float maxDistance;
    float minTessLevel;
    float maxTessLevel;
};
