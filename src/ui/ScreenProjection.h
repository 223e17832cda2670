#pragma once

#include <glm/glm.hpp>

#include <optional>

// Where a point of the world appears in a window of the given size, in pixels from its top-left
// corner (the panel's coordinates); nothing when it lies behind the eye.
std::optional<glm::vec2> projectToWindow(const glm::mat4& viewProjection, const glm::vec3& point, float width,
    float height);
