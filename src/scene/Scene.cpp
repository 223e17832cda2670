#include "scene/Scene.h"

#include "animation/Animation.h"
#include "animation/Animator.h"
#include "camera/Camera.h"
#include "environment/Skybox.h"
#include "environment/Terrain.h"
#include "model/Model.h"
#include "scene/Renderer.h"
#include "scene/ShadowCasters.h"
#include "scene/ShadowMaps.h"
#include "scene/TownLoad.h"
#include "scene/TownTable.h"

#include "common/StartupProfile.h"
#include "common/WorkerPool.h"
#include "gpu/Texture.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The lamp of the street light in the street light model's own coordinates.
const glm::vec4 streetLampPoint(0.0f, 2.6f, 0.7f, 1.0f);

const char* const heightmapPath = "assets/hm2.png";
const char* const skyDirectory = "assets/textures/sky";

constexpr float cameraStartX = 15.0f;
constexpr float cameraStartZ = -2.0f;
constexpr float cameraStartAboveGround = 10.0f;
constexpr float cameraHeightOffset = 2.0f;

// Where each model and clip of the town table lives in the scene.
Model* Scene::*modelMember(town::ModelSlot slot)
{
    switch (slot) {
    case town::ModelSlot::Backpack:
        return &Scene::backpackModel;
    case town::ModelSlot::House:
        return &Scene::houseModel;
    case town::ModelSlot::Tower:
        return &Scene::towerModel;
    case town::ModelSlot::Guard:
        return &Scene::guardModel;
    case town::ModelSlot::Girl:
        return &Scene::girlModel;
    case town::ModelSlot::Pavement:
        return &Scene::pavementModel;
    case town::ModelSlot::StreetLight:
        return &Scene::streetLightModel;
    case town::ModelSlot::SmallBuilding:
        return &Scene::smallBuildingModel;
    case town::ModelSlot::Sign:
        return &Scene::signModel;
    case town::ModelSlot::Well:
        return &Scene::wellModel;
    case town::ModelSlot::Water:
        break;
    }
    return &Scene::waterModel;
}

struct ClipMembers {
    Animation* Scene::*animation;
    Animator* Scene::*animator;
};

ClipMembers clipMembers(town::ClipSlot slot)
{
    if (slot == town::ClipSlot::Walk)
        return {&Scene::walkAnimation, &Scene::walkAnimator};
    return {&Scene::idleAnimation, &Scene::idleAnimator};
}

} // namespace

Scene::Scene(Camera* sceneCamera)
    : camera(sceneCamera)
    , renderer(new Renderer)
    , lights(new Lights)
    , shadowCasters(new ShadowCasters)
{
    dirLight.color = glm::vec3(1.0f, 0.9f, 0.7f);
    dirLight.ambient = glm::vec3(0.2f, 0.2f, 0.2f);
    dirLight.diffuse = glm::vec3(0.9f, 0.6f, 0.4f);
    dirLight.specular = glm::vec3(0.9f, 0.9f, 0.8f);
    dirLight.direction = glm::vec3(-0.4f, -0.6f, -0.2f);

    pointLight.color = glm::vec3(1.0f, 1.0f, 1.0f);
    pointLight.ambient = glm::vec3(0.2f, 0.2f, 0.2f);
    pointLight.diffuse = glm::vec3(0.5f, 0.5f, 0.5f);
    pointLight.specular = glm::vec3(1.0f, 1.0f, 1.0f);
    pointLight.attenuation = glm::vec3(1.0f, 0.09f, 0.032f);
}

Scene::~Scene()
{
    delete renderer;
    delete lights;
    delete terrain;
    delete backpackModel;
    delete smallBuildingModel;
    delete houseModel;
    delete towerModel;
    delete guardModel;
    delete girlModel;
    delete pavementModel;
    delete streetLightModel;
    delete signModel;
    delete wellModel;
    delete waterModel;
    delete skybox;
    delete idleAnimator;
    delete walkAnimator;
    delete idleAnimation;
    delete walkAnimation;
    delete shadowMaps;
    delete shadowCasters;
}

void Scene::setup() { setup(nullptr); }

void Scene::setup(StartupProfile* profile)
{
    const auto mark = [profile](const char* stage) {
        if (profile)
            profile->mark(stage);
    };
    if (terrain) // already set up: loading again would leak and duplicate every object
        return;
#ifdef __GLIBC__
    // Decoding allocates large short-lived buffers (file bytes, inflated rows) on the workers;
    // glibc would keep them in per-thread arenas once freed, so buffers of a megabyte and
    // more are mapped and given back at once instead.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    // Files are read, imported and decoded on the workers from here on, while this thread
    // builds the programs and then uploads each result where a one-by-one load would.
    WorkerPool pool;
    TownLoad load(pool, heightmapPath, Texture::maxSize(), skyDirectory, Skybox::maxFaceSize());

    buildLightSourceProgram(lightSourceShader);
    buildLightingProgram(lightingShader);
    buildDepthProgram(depthShader);
    buildPointDepthProgram(pointDepthShader);
    buildTerrainProgram(terrainShader);
    buildSkyboxProgram(skyboxShader);
    mark("programs");

    terrain = new Terrain(terrainShader, load.takeTerrain());

    if (camera) {
        camera->terrain = terrain;
        camera->heightOffset = cameraHeightOffset;
        camera->position = glm::vec3(cameraStartX,
            terrain->getHeight(cameraStartX, cameraStartZ) + cameraStartAboveGround, cameraStartZ);
    }
    mark("terrain_and_sky");

    for (std::size_t i = 0; i < std::size(town::modelFiles); ++i)
        this->*modelMember(town::modelFiles[i].model) = new Model(load.takeModel(i));

    for (std::size_t i = 0; i < std::size(town::textureOverrides); ++i) {
        TownLoad::OverrideSources sources = load.takeOverride(i);
        (this->*modelMember(town::textureOverrides[i].model))
            ->setCustomTextures(std::move(sources.diffuse), std::move(sources.specular), std::move(sources.normal));
    }
    mark("models");

    for (std::size_t i = 0; i < std::size(town::clipFiles); ++i) {
        const town::ClipFile& file = town::clipFiles[i];
        Model* model = this->*modelMember(file.model);
        const ClipMembers members = clipMembers(file.clip);
        this->*members.animation = new Animation(load.takeClip(i), model->boneBindings, model->boneCount);
        this->*members.animator = new Animator(this->*members.animation);
    }
    mark("clips");

    for (const town::Placement& placement : town::placements) {
        Animator* animator = placement.clip == town::ClipSlot::None ? nullptr : this->*clipMembers(placement.clip).animator;
        addObject(this->*modelMember(placement.model), placement.position, glm::vec3(placement.scale),
            placement.rotation, placement.selectable, animator, animator != nullptr);
        objects.back().name = placement.name;
    }

    // The lamp stays where the street light was placed; later edits do not carry it along.
    pointLight.position = glm::vec3(objects[town::streetLightIndex].modelMatrix * streetLampPoint);

    lights->addDirectionalLight(dirLight);
    lights->addPointLight(pointLight);
    lights->applyTo(lightingShader);

    lightSpaceMatrix = lights->directionalLightSpaceMatrix();
    shadowTransforms = lights->pointShadowMatrices();

    shadowMaps = new ShadowMaps;
    shadowMaps->init();

    mark("objects_lights_shadows");

    skybox = new Skybox;
    skybox->setup(load.takeSky());
    mark("terrain_and_sky");
    if (profile)
        profile->add("waiting_for_workers", load.secondsWaited());
}
