/*
 * Builds the town from the data a TownLoad hands over and owns what its objects point to: models,
 * clips, animators, terrain and sky. The order of the steps matters. Terrain comes before the
 * camera and the objects, which take their height from it; models come before clips, which need
 * their owner's bones; clips come before objects, which hold plain pointers to the animators; and
 * lighting comes after the objects, since the lamp's position is taken from one of them. Models
 * opened later join the same object list, with their parts owned separately so that they can be
 * removed again.
 */
#include "scene/Town.h"

#include "animation/Animation.h"
#include "animation/Animator.h"
#include "camera/Camera.h"
#include "environment/Skybox.h"
#include "render/SkyLighting.h"
#include "environment/Terrain.h"
#include "model/Model.h"
#include "scene/ObjectTransform.h"
#include "scene/TownLoad.h"

#include <algorithm>
#include <iterator>

// The point light has no position of its own yet: placeObjects sets it.
Town::Town()
{
    dirLight.color = glm::vec3(1.0f, 0.9f, 0.7f);
    dirLight.ambient = glm::vec3(0.2f, 0.2f, 0.2f);
    dirLight.diffuse = glm::vec3(0.9f, 0.6f, 0.4f);
    dirLight.specular = glm::vec3(0.9f, 0.9f, 0.8f);
    dirLight.direction = town::sunDirection;

    pointLight.color = glm::vec3(1.0f, 1.0f, 1.0f);
    pointLight.ambient = glm::vec3(0.2f, 0.2f, 0.2f);
    pointLight.diffuse = glm::vec3(0.5f, 0.5f, 0.5f);
    pointLight.specular = glm::vec3(1.0f, 1.0f, 1.0f);
    pointLight.attenuation = glm::vec3(1.0f, 0.09f, 0.032f);
}

// Defined here because unique_ptr can delete only complete types, which the headers above provide.
Town::~Town() = default;

// Every slot but Walk yields the idle clip, None included, so a caller that may hold None must
// test for it first.
std::unique_ptr<Animation>& Town::animation(town::ClipSlot slot)
{
    return slot == town::ClipSlot::Walk ? walkAnimation : idleAnimation;
}

std::unique_ptr<Animator>& Town::animator(town::ClipSlot slot)
{
    return slot == town::ClipSlot::Walk ? walkAnimator : idleAnimator;
}

void Town::loadTerrain(TownLoad& load, Shader& terrainProgram)
{
    terrain = std::make_unique<Terrain>(terrainProgram, load.takeTerrain());
}

// The camera gets a plain pointer to the terrain, null if none is loaded, while the Town keeps
// ownership.
void Town::placeCamera(Camera& camera) const
{
    const town::CameraStart& start = town::cameraStart;
    camera.terrain = terrain.get();
    camera.heightOffset = start.heightOffset;
    camera.position = glm::vec3(start.x, groundHeight(start.x, start.z) + start.aboveGround, start.z);
}

void Town::loadModels(TownLoad& load)
{
    for (std::size_t i = 0; i < std::size(town::modelFiles); ++i)
        model(town::modelFiles[i].model) = std::make_unique<Model>(load.takeModel(i));

    // Overrides dereference their model, so the loop above must have filled every slot they name.
    for (std::size_t i = 0; i < std::size(town::textureOverrides); ++i) {
        TownLoad::OverrideSources sources = load.takeOverride(i);
        model(town::textureOverrides[i].model)
            ->setCustomTextures(std::move(sources.diffuse), std::move(sources.specular), std::move(sources.normal));
    }
}

void Town::loadClips(TownLoad& load)
{
    for (std::size_t i = 0; i < std::size(town::clipFiles); ++i) {
        const town::ClipFile& file = town::clipFiles[i];
        Model& owner = *model(file.model);
        std::unique_ptr<Animation>& clip = animation(file.clip);
        clip = std::make_unique<Animation>(load.takeClip(i), owner.boneBindings, owner.boneCount);
        animator(file.clip) = std::make_unique<Animator>(clip.get());
    }
}

// The street light is found by its index in the whole list, so the list must be empty on entry and
// follow the table's order.
void Town::placeObjects()
{
    for (const town::Placement& placement : town::placements) {
        // None is tested here because animator() would answer it with the idle animator.
        Animator* driver = placement.clip == town::ClipSlot::None ? nullptr : animator(placement.clip).get();
        const std::size_t index = addObject(model(placement.model).get(), placement.position,
            glm::vec3(placement.scale), placement.rotation, placement.selectable, driver, driver != nullptr);
        objects[index].name = placement.name;
    }
    // The lamp stays where the street light was placed; later edits do not carry it along.
    pointLight.position = glm::vec3(objects[town::streetLightIndex].modelMatrix * town::streetLampPoint);
}

void Town::lightUp(Shader& lightingProgram)
{
    lights.addDirectionalLight(dirLight);
    lights.addPointLight(pointLight);
    lights.applyTo(lightingProgram);
    lightSpaceMatrix = lights.directionalLightSpaceMatrix();
    shadowTransforms = lights.pointShadowMatrices();
}

void Town::loadSky(TownLoad& load)
{
    skybox = std::make_unique<Skybox>();
    skybox->setup(load.takeSky());
}

float Town::groundHeight(float x, float z) const { return terrain ? terrain->getHeight(x, z) : 0.0f; }

std::size_t Town::addObject(Model* model, const glm::vec3& position, const glm::vec3& scale,
    const glm::vec3& rotation, bool selectable, Animator* animator, bool animated)
{
    SceneObject object;
    object.model = model;
    // The given y is a height above the ground, but the stored one is in world space: ground at
    // 2.5 and y of 0.5 give 3.0.
    object.position = glm::vec3(position.x, groundHeight(position.x, position.z) + position.y, position.z);
    object.modelMatrix = composeObjectMatrix(object.position, scale, rotation);
    object.rotation = rotation;
    object.scale = scale;
    // An animated object without an animator would have no pose to draw; it is drawn still.
    object.animated = animated && animator != nullptr;
    object.animator = object.animated ? animator : nullptr;
    object.selectable = selectable;
    objects.push_back(object);
    return objects.size() - 1;
}

// Later objects move down by one, so indices held elsewhere go stale: after removing 2, the former
// 3 is 2. An index past the end is ignored.
void Town::removeObject(std::size_t index)
{
    if (index >= objects.size())
        return;
    // Looked up before the erase, while the object can still be read. The parts are freed only
    // after the object pointing to them is gone; a town object has none, and its model stays.
    const AddedModel* parts = openedPartsOf(objects[index]);
    objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(index));
    if (parts)
        openedModels.erase(std::find_if(openedModels.begin(), openedModels.end(),
            [parts](const std::unique_ptr<AddedModel>& owned) { return owned.get() == parts; }));
}

// Unlike addObject, this takes the position as world space and adds no ground height. Both parts
// and its model must be non-null; the animator may be null, which makes the object a still one.
std::size_t Town::addOpenedObject(std::unique_ptr<AddedModel> parts, const std::string& name,
    const std::string& sourcePath, const glm::vec3& position, const glm::vec3& rotation, const glm::vec3& scale)
{
    SceneObject object;
    // These plain pointers stay valid after the move below, which hands over ownership without
    // relocating the model or the animator.
    object.model = parts->model.get();
    object.position = position;
    object.rotation = rotation;
    object.scale = scale;
    object.modelMatrix = composeObjectMatrix(position, scale, rotation);
    object.animated = parts->animator != nullptr;
    object.animator = parts->animator.get();
    object.selectable = true;
    object.name = name;
    object.sourcePath = sourcePath;
    openedModels.push_back(std::move(parts));
    objects.push_back(object);
    // The sky's light comes with the first opened model rather than at start-up: the town's own
    // models do not use it, and a software GL spends up to half a second compiling its programs.
    if (!skyLighting && skybox)
        skyLighting = std::make_unique<SkyLighting>(skybox->cubemapTexture);
    return objects.size() - 1;
}

// Matches by model address, not by path, so the same file opened twice still gives each object its
// own parts.
AddedModel* Town::openedPartsOf(const SceneObject& object)
{
    if (object.sourcePath.empty() || object.model == nullptr)
        return nullptr;
    for (const std::unique_ptr<AddedModel>& parts : openedModels)
        if (parts->model.get() == object.model)
            return parts.get();
    return nullptr;
}

const AddedModel* Town::openedPartsOf(const SceneObject& object) const
{
    // The cast is harmless because the other overload only reads, and the result is const again
    // here.
    return const_cast<Town*>(this)->openedPartsOf(object);
}
