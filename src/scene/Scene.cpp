/*
 * Joins the town, which holds the objects, lights and models, to the frame renderer that draws
 * them. Setup builds the programs, uploads what the workers load and makes the shadow maps; until
 * then a frame returns at once. A frame first advances the animators, then lends the town's data
 * to the renderer. Picking, editing and removal work on the same object list by index, so an index
 * stays good only until the next removal. The view members refer into the two parts and hold no
 * copies.
 */
#include "scene/Scene.h"

#include "animation/Animation.h"
#include "animation/Animator.h"
#include "camera/Camera.h"
#include "environment/Skybox.h"
#include "environment/Terrain.h"
#include "model/Model.h"
#include "render/Renderer.h"
#include "render/ShadowMaps.h"
#include "render/SkinningPrograms.h"
#include "scene/AddedModels.h"
#include "scene/AddedPlacement.h"
#include "scene/ObjectBounds.h"
#include "scene/ObjectEditing.h"
#include "scene/ObjectPicking.h"
#include "scene/ObjectTransform.h"
#include "scene/TownLoad.h"
#include "scene/TownTable.h"

#include "common/StartupProfile.h"
#include <algorithm>
#include <cmath>
#include "common/WorkerPool.h"
#include "gpu/Texture.h"

using town::ModelSlot;

// The model, sky and clip members bind to the town's owning pointers, not to what those hold at
// this moment, so they show each item once setup has loaded it. The camera may be null: the
// methods that use it test for that first.
Scene::Scene(Camera* sceneCamera)
    : camera(sceneCamera)
    , renderer(&frames.renderer)
    , lights(&town.lights)
    , objects(town.objects)
    , lightSourceShader(frames.lightSourceProgram)
    , lightingShader(frames.lit.program)
    , depthShader(frames.directionalShadow.program)
    , pointDepthShader(frames.pointShadow.program)
    , skyboxShader(frames.sky.program)
    , terrainShader(frames.terrain.program)
    , lightSpaceMatrix(town.lightSpaceMatrix)
    , shadowTransforms(town.shadowTransforms)
    , shadowCasters(&frames.casters)
    , terrain(town.terrain)
    , backpackModel(town.model(ModelSlot::Backpack))
    , smallBuildingModel(town.model(ModelSlot::SmallBuilding))
    , houseModel(town.model(ModelSlot::House))
    , towerModel(town.model(ModelSlot::Tower))
    , guardModel(town.model(ModelSlot::Guard))
    , girlModel(town.model(ModelSlot::Girl))
    , pavementModel(town.model(ModelSlot::Pavement))
    , streetLightModel(town.model(ModelSlot::StreetLight))
    , signModel(town.model(ModelSlot::Sign))
    , wellModel(town.model(ModelSlot::Well))
    , waterModel(town.model(ModelSlot::Water))
    , skybox(town.skybox)
    , idleAnimation(town.idleAnimation)
    , idleAnimator(town.idleAnimator)
    , walkAnimation(town.walkAnimation)
    , walkAnimator(town.walkAnimator)
    , dirLight(town.dirLight)
    , pointLight(town.pointLight)
    , added(std::make_unique<AddedModels>(town, &frames.casters))
{
}

// Defined here because destroying the unique_ptr to AddedModels needs the complete type, which the
// header only declares.
Scene::~Scene() = default;

void Scene::setup() { setup(nullptr); }

void Scene::setup(StartupProfile* profile)
{
    const auto mark = [profile](const char* stage) {
        if (profile)
            profile->mark(stage);
    };
    if (terrain) // already set up: loading again would duplicate every object
        return;
    // Files are read, imported and decoded on the workers from here on, while this thread
    // builds the programs and then uploads each result where a one-by-one load would.
    WorkerPool pool;
    // Declared after the pool, so it is destroyed first, while the pool it was given still exists.
    TownLoad load(pool, town::heightmapPath, Texture::maxSize(), town::skyDirectory, Skybox::maxFaceSize());

    // The terrain and the lights below are handed these programs, so building them comes first.
    frames.buildPrograms();
    mark("programs");

    town.loadTerrain(load, terrainShader);
    if (camera)
        town.placeCamera(*camera);
    mark("terrain_and_sky");

    town.loadModels(load);
    mark("models");
    town.loadClips(load);
    mark("clips");

    town.placeObjects();
    town.lightUp(lightingShader);
    // Uniform values belong to one program, so opaqueProgram is given the lights separately.
    town.lights.applyTo(frames.lit.opaqueProgram);
    // Sets shadowMaps, one of the two pointers renderFrame tests before it draws.
    makeShadowMaps();
    mark("objects_lights_shadows");

    town.loadSky(load);
    mark("terrain_and_sky");
    if (profile)
        profile->add("waiting_for_workers", load.secondsWaited());
}

void Scene::makeShadowMaps() { shadowMaps = frames.makeShadowMaps(); }

void Scene::renderFrame(int width, int height, float deltaTime)
{
    renderFrame(width, height, deltaTime, RenderSwitches {}, nullptr);
}

void Scene::renderFrame(int width, int height, float deltaTime, const RenderSwitches& switches,
    PassProfiler* profiler, const DebugChoice& debug, const TechniqueSettings& techniques)
{
    // Returning ahead of update also keeps the clips from advancing during frames that are not
    // drawn.
    if (!camera || !shadowMaps) // nothing to draw before set-up
        return;
    update(deltaTime);
    frames.render(frameScene(), width, height, switches, profiler, debug, techniques);
}

void Scene::update(float deltaTime)
{
    for (const SceneObject& object : objects)
        if (object.animated && object.animator)
            object.animator->update(deltaTime);
}

// The result borrows raw pointers into the town, so it is built anew for each frame and must not
// be kept past a change to what they point to. For the sky lighting it carries only whether there
// is any.
FrameScene Scene::frameScene()
{
    FrameScene scene;
    scene.camera = camera;
    scene.objects = &town.objects;
    scene.terrain = town.terrain.get();
    scene.skybox = town.skybox.get();
    scene.skyLight = town.skyLighting != nullptr;
    scene.lightSpaceMatrix = town.lightSpaceMatrix;
    // A sun the technique settings move casts from the same box.
    scene.sunBox = Lights::sunBox;
    scene.shadowTransforms = &town.shadowTransforms;
    scene.lampPosition = town.pointLight.position;
    return scene;
}

FrameContext Scene::beginFrame(int width, int height, const RenderSwitches& switches)
{
    return frames.beginFrame(frameScene(), width, height, switches);
}

void Scene::invalidateShadowMaps() { frames.invalidateShadowMaps(); }

void Scene::addObject(Model* model, const glm::vec3& position, const glm::vec3& scale, const glm::vec3& rotation,
    bool selectable, Animator* animator, bool animated)
{
    town.addObject(model, position, scale, rotation, selectable, animator, animated);
}

void Scene::editSelected(float amount, const glm::vec3& axis, int mode)
{
    if (objects.empty())
        return;
    // The pick is made again on every call, so the edit goes to whatever is in view now, not to
    // the earlier selection. A miss stores -1, after which the selected position and rotation read
    // as zero.
    selectedIndex = camera ? pickObject(objects, camera->position, camera->front) : -1;
    if (selectedIndex < 0)
        return;
    editObject(objects[static_cast<size_t>(selectedIndex)], amount, axis, mode);
}

glm::vec3 Scene::selectedPosition() const
{
    // The index can outlive a change to the list, so both ends of the range are checked.
    if (selectedIndex < 0 || static_cast<size_t>(selectedIndex) >= objects.size())
        return glm::vec3(0.0f);
    const glm::vec3 c = matrixOrigin(objects[static_cast<size_t>(selectedIndex)].modelMatrix);
    // The height is given above the ground: an origin at y 12 over ground at 10 reports 2.
    return glm::vec3(c.x, c.y - town.groundHeight(c.x, c.z), c.z);
}

glm::vec3 Scene::selectedRotation() const
{
    if (selectedIndex < 0 || static_cast<size_t>(selectedIndex) >= objects.size())
        return glm::vec3(0.0f);
    return objects[static_cast<size_t>(selectedIndex)].rotation;
}

bool Scene::removeObject(std::size_t index)
{
    if (index >= objects.size())
        return false;
    // Both facts are read before the removal, after which this index may name another object or
    // none.
    const Model* model = objects[index].model;
    const bool ownModel = town.openedPartsOf(objects[index]) != nullptr;
    town.removeObject(index);
    if (ownModel)
        frames.casters.forget(model);
    // The bone buffer is sized by the largest skin drawn with it: once no object needs it, it goes.
    if (std::none_of(objects.begin(), objects.end(), SkinningPrograms::needsBoneBuffer))
        renderer->skinning.releaseBuffer();
    // A removal and an addition in one frame keep the count, which alone would not redraw.
    invalidateShadowMaps();
    // The removal can move other objects to new indices, so a kept selection could name the wrong
    // one.
    selectedIndex = -1;
    return true;
}

std::string Scene::removeObjectInView()
{
    if (!camera)
        return "No object in view to remove.";
    // Only an object from a file can go, so a nearer house does not stand in its way.
    const int index = pickObject(objects, camera->position, camera->front,
        [](const SceneObject& object) { return !object.sourcePath.empty(); });
    if (index < 0) {
        // This second pick, without the filter, only chooses the message. Within this block town
        // is an index and hides the member of that name.
        const int town = pickObject(objects, camera->position, camera->front);
        if (town < 0)
            return "No object in view to remove.";
        const SceneObject& object = objects[static_cast<std::size_t>(town)];
        const std::string name = object.name.empty() ? std::string("This object") : object.name;
        return name + " is part of the town and cannot be removed.";
    }
    // Copied because the object and its name are gone after removeObject.
    const std::string name = objects[static_cast<std::size_t>(index)].name;
    removeObject(static_cast<std::size_t>(index));
    return "Removed " + (name.empty() ? std::string("the object") : name) + ".";
}

bool Scene::objectBox(std::size_t index, glm::vec3& boxMin, glm::vec3& boxMax) const
{
    if (index >= objects.size() || objects[index].model == nullptr)
        return false;
    const SceneObject& object = objects[index];
    glm::vec3 low;
    glm::vec3 high;
    // An opened object brings its bounds with it; for the others modelBox walks every vertex on
    // each call.
    if (const AddedModel* parts = town.openedPartsOf(object)) {
        low = parts->boundsMin;
        high = parts->boundsMax;
    } else if (!modelBox(*object.model, low, high)) {
        return false;
    }
    carryBox(low, high, object.modelMatrix, boxMin, boxMax);
    return true;
}

void Scene::addDropped(const std::string& path)
{
    // Without a camera the drop is worked out from the origin, looking along negative z.
    const glm::vec3 eye = camera ? camera->position : glm::vec3(0.0f);
    const glm::vec3 front = camera ? camera->front : glm::vec3(0.0f, 0.0f, -1.0f);
    const placement::HeightQuery ground;
    // Without terrain dropPoint receives an empty height query instead of one that asks the town.
    const glm::vec2 point = placement::dropPoint(eye, front,
        town.terrain ? placement::HeightQuery([this](float x, float z) { return town.groundHeight(x, z); }) : ground);
    added->add(path, AddPlace::onGroundFacing(point, eye));
}

bool Scene::setObjectScale(std::size_t index, float factor)
{
    if (index >= objects.size() || !std::isfinite(factor) || !(factor > 0.0f))
        return false;
    SceneObject& object = objects[index];
    // These stay zero when there is no model or modelBox fails, and the object then scales about
    // its own origin.
    glm::vec3 low(0.0f);
    glm::vec3 high(0.0f);
    if (const AddedModel* parts = town.openedPartsOf(object)) {
        low = parts->boundsMin;
        high = parts->boundsMax;
    } else if (object.model) {
        modelBox(*object.model, low, high);
    }
    const glm::vec4 base(0.5f * (low.x + high.x), low.y, 0.5f * (low.z + high.z), 1.0f);
    const glm::vec3 before(object.modelMatrix * base);
    const glm::vec3 scale(factor);
    const glm::vec3 after(composeObjectMatrix(object.position, scale, object.rotation) * base);
    object.scale = scale;
    // Position enters the matrix as a pure translation, so adding the difference puts the base
    // point back where it was. With no rotation, position y 5 and the base at -1, scale 1 has it
    // at 4. Factor 2 would put it at 3, so y becomes 6 and the base is at 4 again.
    object.position += before - after;
    object.modelMatrix = composeObjectMatrix(object.position, object.scale, object.rotation);
    return true;
}

bool Scene::playClip(std::size_t index, int clip)
{
    // A town object or an index past the end gives null here, and so false.
    AddedModel* parts = index < objects.size() ? town.openedPartsOf(objects[index]) : nullptr;
    return parts && parts->playClip(clip);
}

bool Scene::setClipTime(std::size_t index, float ticks)
{
    if (index >= objects.size() || !std::isfinite(ticks))
        return false;
    Animator* animator = objects[index].animated ? objects[index].animator : nullptr;
    if (!animator || !animator->currentAnimation)
        return false;
    animator->currentTime = ticks;
    // A step of zero works out the pose for the new time without moving on from it. The time lives
    // in the animator, so any object sharing it takes the same pose.
    animator->update(0.0f);
    return true;
}
