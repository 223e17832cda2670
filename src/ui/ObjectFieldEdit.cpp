/*
 * Breaks a typed position or rotation into edits along or about single axes and replays them
 * through the scene. The two step builders only read the object; nothing changes until
 * applyEditSteps() runs. Components that need no change give no step.
 */
#include "ui/ObjectFieldEdit.h"

#include "camera/Camera.h"
#include "scene/ObjectEditing.h"
#include "scene/ObjectPicking.h"
#include "scene/ObjectTransform.h"
#include "scene/Scene.h"

#include <cmath>

namespace {

const glm::vec3 unitAxes[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

} // namespace

std::vector<EditStep> stepsToPosition(const SceneObject& object, const glm::vec3& position)
{
    std::vector<EditStep> steps;
    const glm::mat3 axes(object.modelMatrix);
    // Tested before inverting: a NaN or near-zero determinant would spoil the inverse.
    const float det = glm::determinant(axes);
    if (!std::isfinite(det) || std::abs(det) < 1e-12f)
        return steps;
    // A move along the object's axis a by t shifts its origin by axes * a * t.
    const glm::vec3 local = glm::inverse(axes) * (position - matrixOrigin(object.modelMatrix));
    // With axes scaled by 2, a world offset of 4 along x is a step of 2.
    for (int i = 0; i < 3; ++i) {
        if (local[i] != 0.0f && std::isfinite(local[i]))
            steps.push_back(EditStep {local[i], unitAxes[i], editModeTranslate});
    }
    return steps;
}

std::vector<EditStep> stepsToRotation(const SceneObject& object, const glm::vec3& rotation)
{
    std::vector<EditStep> steps;
    for (int i = 0; i < 3; ++i) {
        // Plain difference, not wrapped: from 350 to 10 is a turn of -340.
        const float turn = rotation[i] - object.rotation[i];
        if (turn != 0.0f && std::isfinite(turn))
            steps.push_back(EditStep {turn, unitAxes[i], editModeRotate});
    }
    return steps;
}

int objectInView(const Scene& scene)
{
    if (!scene.camera || scene.objects.empty())
        return -1;
    return pickObject(scene.objects, scene.camera->position, scene.camera->front);
}

void applyEditSteps(Scene& scene, const std::vector<EditStep>& steps)
{
    for (const EditStep& step : steps)
        scene.editSelected(step.amount, step.axis, step.mode);
}
