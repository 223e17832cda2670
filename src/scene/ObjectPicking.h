#pragma once

#include "model/SceneObject.h"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

// Cosine of the widest angle between the view direction and an object that can still be
// picked (about 45.6 degrees).
constexpr float pickConeCosine = 0.7f;
// Objects this far away or farther are never picked.
constexpr float pickMaxDistance = 100000.0f;

// Index of the nearest selectable object whose origin lies inside the view cone, the earlier
// one on a tie; -1 when there is none. An object at the eye itself has no direction and is
// never picked.
// With only, the objects it turns down are passed over as if they were not selectable.
int pickObject(const std::vector<SceneObject>& objects, const glm::vec3& eye, const glm::vec3& front,
    const std::function<bool(const SceneObject&)>& only = nullptr);
