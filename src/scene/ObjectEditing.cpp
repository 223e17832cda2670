/*
 * Turns and steps an object while keeping its stored position and its matrix in agreement.
 */
#include "scene/ObjectEditing.h"

#include "common/Transforms.h"
#include "scene/ObjectTransform.h"

void rotateObject(SceneObject& object, float amount, const glm::vec3& axis)
{
    object.rotation += axis * amount;
    object.modelMatrix = composeObjectMatrix(object.position, object.scale, object.rotation);
}

void translateObject(SceneObject& object, float amount, const glm::vec3& axis)
{
    // Multiplying on the right puts the step before the object's rotation and scale: at scale 2 a
    // step of 1 moves it 2 world units.
    object.modelMatrix = object.modelMatrix * transforms::translation(axis * amount);
    object.position = matrixOrigin(object.modelMatrix);
}

void editObject(SceneObject& object, float amount, const glm::vec3& axis, int mode)
{
    if (mode == editModeRotate)
        rotateObject(object, amount, axis);
    else if (mode == editModeTranslate)
        translateObject(object, amount, axis);
}
