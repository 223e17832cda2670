/*
 * Places new objects relative to the ground and edits the one in view. An edit stores the picked
 * index, which selectedPosition and selectedRotation then read. Both check it against the list, as
 * it may be -1 or out of date.
 */
#include "scene/Scene.h"

#include "camera/Camera.h"
#include "environment/Terrain.h"
#include "scene/ObjectEditing.h"
#include "scene/ObjectPicking.h"
#include "scene/ObjectTransform.h"

namespace {

// Without a ground, heights are taken above y = 0.
float groundHeight(const Terrain* terrain, float x, float z) { return terrain ? terrain->getHeight(x, z) : 0.0f; }

} // namespace

void Scene::addObject(Model* model, const glm::vec3& position, const glm::vec3& scale, const glm::vec3& rotation,
    bool selectable, Animator* animator, bool animated)
{
    SceneObject object;
    object.model = model;
    // The given y is an offset from the ground: 2 over ground at -84 stores -82.
    object.position = glm::vec3(position.x, groundHeight(terrain, position.x, position.z) + position.y, position.z);
    // Built from the stored position, not the argument, or the object would be drawn without the
    // ground height.
    object.modelMatrix = composeObjectMatrix(object.position, scale, rotation);
    object.rotation = rotation;
    object.scale = scale;
    // An animated object without an animator would have no pose to draw; it is drawn still.
    object.animated = animated && animator != nullptr;
    object.animator = object.animated ? animator : nullptr;
    object.selectable = selectable;
    // Growing the list can move its elements, so references to objects must not be held across
    // this call.
    objects.push_back(object);
}

void Scene::editSelected(float amount, const glm::vec3& axis, int mode)
{
    if (objects.empty())
        return;
    // A miss stores -1, which drops the earlier selection.
    selectedIndex = camera ? pickObject(objects, camera->position, camera->front) : -1;
    if (selectedIndex < 0)
        return;
    editObject(objects[static_cast<size_t>(selectedIndex)], amount, axis, mode);
}

glm::vec3 Scene::selectedPosition() const
{
    if (selectedIndex < 0 || static_cast<size_t>(selectedIndex) >= objects.size())
        return glm::vec3(0.0f);
    const glm::vec3 c = matrixOrigin(objects[static_cast<size_t>(selectedIndex)].modelMatrix);
    // Takes off the ground height that addObject put on.
    return glm::vec3(c.x, c.y - groundHeight(terrain, c.x, c.z), c.z);
}

glm::vec3 Scene::selectedRotation() const
{
    if (selectedIndex < 0 || static_cast<size_t>(selectedIndex) >= objects.size())
        return glm::vec3(0.0f);
    return objects[static_cast<size_t>(selectedIndex)].rotation;
}
