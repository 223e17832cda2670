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

namespace {

// The lamp of the street light in the street light model's own coordinates.
const glm::vec4 streetLampPoint(0.0f, 2.6f, 0.7f, 1.0f);
constexpr size_t streetLightIndex = 9;

constexpr float cameraStartX = 15.0f;
constexpr float cameraStartZ = -2.0f;
constexpr float cameraStartAboveGround = 10.0f;
constexpr float cameraHeightOffset = 2.0f;

struct Placement {
    Model* Scene::*model;
    glm::vec3 position; // y above the ground
    glm::vec3 rotation; // degrees
    float scale;
    bool selectable;
    Animator* Scene::*animator;
};

// Draw order; the street light stays tenth, since the point light is hung from it.
const Placement placements[] = {
    {&Scene::backpackModel, {-9.21f, 0.6f, 19.75f}, {1.5708f, 4.46486f, 0.0f}, 0.3f, true, nullptr},
    {&Scene::houseModel, {11.8f, 0.2f, 23.45f}, {-90.0f, -93.0f, 0.0f}, 1.5f, true, nullptr},
    {&Scene::houseModel, {5.0f, 0.0f, 30.0f}, {-90.0f, -160.0f, 0.0f}, 1.5f, true, nullptr},
    {&Scene::houseModel, {-10.7f, 0.0f, 16.6f}, {-90.0f, -300.0f, 0.0f}, 1.5f, true, nullptr},
    {&Scene::smallBuildingModel, {1.5f, 0.0f, 12.5f}, {-90.0f, 0.0f, 0.0f}, 1.5f, true, nullptr},
    {&Scene::towerModel, {-11.0f, 0.0f, 34.0f}, {-90.0f, -202.0f, 0.0f}, 1.0f, true, nullptr},
    {&Scene::pavementModel, {0.0f, 0.03f, 24.0f}, {0.0f, 0.0f, 0.0f}, 6.0f, false, nullptr},
    {&Scene::guardModel, {-5.48f, 0.0f, 33.245f}, {0.0f, 150.0f, 0.0f}, 1.6f, false, &Scene::idleAnimator},
    {&Scene::girlModel, {0.0f, 0.0f, 20.0f}, {0.0f, 0.0f, 0.0f}, 1.6f, false, &Scene::walkAnimator},
    {&Scene::streetLightModel, {5.8f, 0.0f, 18.9f}, {0.0f, -34.0f, 0.0f}, 1.5f, true, nullptr},
    {&Scene::signModel, {8.98f, 4.75f, 21.08f}, {0.0f, 0.0f, 0.0f}, 0.7f, true, nullptr},
    {&Scene::wellModel, {-11.2f, 0.16f, 24.9f}, {0.0f, 0.0f, 0.0f}, 1.5f, true, nullptr},
    {&Scene::waterModel, {-11.2f, 0.1f, 24.9f}, {0.0f, 0.0f, 0.0f}, 0.41f, true, nullptr},
};

struct ModelFile {
    Model* Scene::*model;
    const char* path;
    bool flipUVs;
};

const ModelFile modelFiles[] = {
    {&Scene::backpackModel, "assets/models/backpack/backpack.obj", false},
    {&Scene::houseModel, "assets/models/city_house_2/city_house_2_bi.dae", true},
    {&Scene::towerModel, "assets/models/Medieval tower/Medieval tower_High/Medieval tower_mid.dae", true},
    {&Scene::guardModel, "assets/models/castle_guard/castle_guard.dae", true},
    {&Scene::girlModel, "assets/models/Peasant Girl/Peasant Girl.dae", true},
    {&Scene::pavementModel, "assets/models/pavement/pavement.obj", true},
    {&Scene::streetLightModel, "assets/models/Street Light/street_light.obj", true},
    {&Scene::smallBuildingModel, "assets/models/small_building_1/small_building_1.dae", true},
    {&Scene::signModel, "assets/models/hanging_sign/hanging_sign.obj", true},
    {&Scene::wellModel, "assets/models/well/well.obj", true},
    {&Scene::waterModel, "assets/models/water_plane/water_plane.obj", true},
};

struct TextureOverride {
    Model* Scene::*model;
    const char* diffuse;
    const char* specular;
    const char* normal;
};

const TextureOverride textureOverrides[] = {
    {&Scene::towerModel, "assets/models/Medieval tower/Medieval tower_mid_Col.jpg",
        "assets/models/Medieval tower/Medieval tower_mid_spec.jpg",
        "assets/models/Medieval tower/Medieval tower_mid_Nor.jpg"},
    {&Scene::guardModel, "assets/models/castle_guard/textures/Guard_02__diffuse.png",
        "assets/models/castle_guard/textures/Guard_02__specular.png",
        "assets/models/castle_guard/textures/Guard_02__normal.png"},
    {&Scene::girlModel, "assets/models/Peasant Girl/textures/Peasant_Girl_diffuse.png",
        "assets/models/Peasant Girl/textures/Peasant_Girl_specular.png",
        "assets/models/Peasant Girl/textures/Peasant_Girl_normal.png"},
};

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

void Scene::setup()
{
    if (terrain) // already set up: loading again would leak and duplicate every object
        return;
    buildLightSourceProgram(lightSourceShader);
    buildLightingProgram(lightingShader);
    buildDepthProgram(depthShader);
    buildPointDepthProgram(pointDepthShader);
    buildTerrainProgram(terrainShader);
    buildSkyboxProgram(skyboxShader);

    terrain = new Terrain(terrainShader, "assets/hm2.png");

    if (camera) {
        camera->terrain = terrain;
        camera->heightOffset = cameraHeightOffset;
        camera->position = glm::vec3(cameraStartX,
            terrain->getHeight(cameraStartX, cameraStartZ) + cameraStartAboveGround, cameraStartZ);
    }

    for (const ModelFile& file : modelFiles)
        this->*file.model = new Model(file.path, file.flipUVs);

    for (const TextureOverride& textures : textureOverrides)
        (this->*textures.model)->setCustomTextures(textures.diffuse, textures.specular, textures.normal);

    idleAnimation = new Animation("assets/models/Unarmed Idle Looking Ver. 2.dae", guardModel);
    idleAnimator = new Animator(idleAnimation);
    walkAnimation = new Animation("assets/models/Catwalk Walk Turn 180 Tight.dae", girlModel);
    walkAnimator = new Animator(walkAnimation);

    for (const Placement& placement : placements) {
        Animator* animator = placement.animator ? this->*placement.animator : nullptr;
        addObject(this->*placement.model, placement.position, glm::vec3(placement.scale), placement.rotation,
            placement.selectable, animator, animator != nullptr);
    }

    // The lamp stays where the street light was placed; later edits do not carry it along.
    pointLight.position = glm::vec3(objects[streetLightIndex].modelMatrix * streetLampPoint);

    lights->addDirectionalLight(dirLight);
    lights->addPointLight(pointLight);
    lights->applyTo(lightingShader);

    lightSpaceMatrix = lights->directionalLightSpaceMatrix();
    shadowTransforms = lights->pointShadowMatrices();

    shadowMaps = new ShadowMaps;
    shadowMaps->init();

    skybox = new Skybox;
    skybox->setup("assets/textures/sky");
}
