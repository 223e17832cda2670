#pragma once

#include "scene/ObjectTransform.h"
#include "model/SceneObject.h"

#include <glm/glm.hpp>

namespace scenefixtures {

// A selectable object placed as the scene places one: its matrix composed from the values.
inline SceneObject placedObject(const glm::vec3& position, const glm::vec3& scale, const glm::vec3& rotation)
{
    SceneObject object;
    object.position = position;
    object.scale = scale;
    object.rotation = rotation;
    object.modelMatrix = composeObjectMatrix(position, scale, rotation);
    object.selectable = true;
    return object;
}

} // namespace scenefixtures
