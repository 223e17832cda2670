#pragma once

#include "model/SceneObject.h"

#include <glm/glm.hpp>

#include <vector>

class Scene;

// One edit as a key makes it: amount along a unit axis, in ROTATE or TRANSLATE mode.
struct EditStep {
    float amount = 0.0f;
    glm::vec3 axis {0.0f};
    int mode = 0;
};

// Typing a position or a rotation into the panel is turned into the edits the arrow keys and
// K / M would make, so the object is changed the one way it always is (a move keeps
// `position` in step with the matrix, a turn rebuilds it from there).

// Moves along the object's own axes that take its origin to the position (world units).
// Nothing when the object's axes are degenerate (a zero scale) and cannot reach it.
std::vector<EditStep> stepsToPosition(const SceneObject& object, const glm::vec3& position);
// Turns about x, y and z that take the rotation (degrees) to the one given.
std::vector<EditStep> stepsToRotation(const SceneObject& object, const glm::vec3& rotation);

// The object the editing keys act on now: the one the scene would pick from the camera;
// -1 when none.
int objectInView(const Scene& scene);
// Applies the steps through the scene's own edit operation.
void applyEditSteps(Scene& scene, const std::vector<EditStep>& steps);
