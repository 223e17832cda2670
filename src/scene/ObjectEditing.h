#pragma once

#include "model/SceneObject.h"

#include <glm/glm.hpp>

// Editing modes handed down from the input controller.
constexpr int editModeTranslate = 0;
constexpr int editModeRotate = 1;

// Turns the object by axis * amount degrees and rebuilds its matrix from its stored place.
void rotateObject(SceneObject& object, float amount, const glm::vec3& axis);

// Steps the object by axis * amount along its own (rotated, scaled) axes. Its stored
// position follows the matrix, so a later rotation keeps the object where it now stands.
void translateObject(SceneObject& object, float amount, const glm::vec3& axis);

// ROTATE (1) or TRANSLATE (0); any other mode leaves the object as it is.
void editObject(SceneObject& object, float amount, const glm::vec3& axis, int mode);
