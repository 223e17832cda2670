#pragma once

#include "model/ModelImport.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <iterator>

// The town as data: which model files are loaded (in load order), which textures replace
// theirs, which clips drive which model, and where each object stands (in draw order). The
// scene builds itself from these lists; tests and benches read the same ones. No GL here.
namespace town {

// The scene's model members, one each.
enum class ModelSlot {
    Backpack,
    House,
    Tower,
    Guard,
    Girl,
    Pavement,
    StreetLight,
    SmallBuilding,
    Sign,
    Well,
    Water,
};

inline constexpr std::size_t modelSlotCount = 11;

// The scene's clips, each with its animator.
enum class ClipSlot {
    None,
    Idle,
    Walk,
};

struct ModelFile {
    ModelSlot model;
    const char* path;
    bool flipUVs;
};

inline const ModelFile modelFiles[] = {
    {ModelSlot::Backpack, "assets/models/backpack/backpack.obj", false},
    {ModelSlot::House, "assets/models/city_house_2/city_house_2_bi.dae", true},
    {ModelSlot::Tower, "assets/models/Medieval tower/Medieval tower_High/Medieval tower_mid.dae", true},
    {ModelSlot::Guard, "assets/models/castle_guard/castle_guard.dae", true},
    {ModelSlot::Girl, "assets/models/Peasant Girl/Peasant Girl.dae", true},
    {ModelSlot::Pavement, "assets/models/pavement/pavement.obj", true},
    {ModelSlot::StreetLight, "assets/models/Street Light/street_light.obj", true},
    {ModelSlot::SmallBuilding, "assets/models/small_building_1/small_building_1.dae", true},
    {ModelSlot::Sign, "assets/models/hanging_sign/hanging_sign.obj", true},
    {ModelSlot::Well, "assets/models/well/well.obj", true},
    {ModelSlot::Water, "assets/models/water_plane/water_plane.obj", true},
};

// Applied after every model is loaded, in this order.
struct TextureOverride {
    ModelSlot model;
    const char* diffuse;
    const char* specular;
    const char* normal;
};

inline const TextureOverride textureOverrides[] = {
    {ModelSlot::Tower, "assets/models/Medieval tower/Medieval tower_mid_Col.jpg",
        "assets/models/Medieval tower/Medieval tower_mid_spec.jpg",
        "assets/models/Medieval tower/Medieval tower_mid_Nor.jpg"},
    {ModelSlot::Guard, "assets/models/castle_guard/textures/Guard_02__diffuse.png",
        "assets/models/castle_guard/textures/Guard_02__specular.png",
        "assets/models/castle_guard/textures/Guard_02__normal.png"},
    {ModelSlot::Girl, "assets/models/Peasant Girl/textures/Peasant_Girl_diffuse.png",
        "assets/models/Peasant Girl/textures/Peasant_Girl_specular.png",
        "assets/models/Peasant Girl/textures/Peasant_Girl_normal.png"},
};

// Loaded after the overrides, in this order; each binds to its model's bone map.
struct ClipFile {
    ClipSlot clip;
    const char* path;
    ModelSlot model;
};

inline const ClipFile clipFiles[] = {
    {ClipSlot::Idle, "assets/models/Unarmed Idle Looking Ver. 2.dae", ModelSlot::Guard},
    {ClipSlot::Walk, "assets/models/Catwalk Walk Turn 180 Tight.dae", ModelSlot::Girl},
};

struct Placement {
    const char* name; // in the layout file
    ModelSlot model;
    glm::vec3 position; // y above the ground
    glm::vec3 rotation; // degrees
    float scale;
    bool selectable;
    ClipSlot clip; // None: not animated
};

// Draw order; the street light stays tenth, since the point light is hung from it.
inline const Placement placements[] = {
    {"backpack", ModelSlot::Backpack, {-9.21f, 0.6f, 19.75f}, {1.5708f, 4.46486f, 0.0f}, 0.3f, true, ClipSlot::None},
    {"house1", ModelSlot::House, {11.8f, 0.2f, 23.45f}, {-90.0f, -93.0f, 0.0f}, 1.5f, true, ClipSlot::None},
    {"house2", ModelSlot::House, {5.0f, 0.0f, 30.0f}, {-90.0f, -160.0f, 0.0f}, 1.5f, true, ClipSlot::None},
    {"house3", ModelSlot::House, {-10.7f, 0.0f, 16.6f}, {-90.0f, -300.0f, 0.0f}, 1.5f, true, ClipSlot::None},
    {"small_building", ModelSlot::SmallBuilding, {1.5f, 0.0f, 12.5f}, {-90.0f, 0.0f, 0.0f}, 1.5f, true, ClipSlot::None},
    {"tower", ModelSlot::Tower, {-11.0f, 0.0f, 34.0f}, {-90.0f, -202.0f, 0.0f}, 1.0f, true, ClipSlot::None},
    {"pavement", ModelSlot::Pavement, {0.0f, 0.03f, 24.0f}, {0.0f, 0.0f, 0.0f}, 6.0f, false, ClipSlot::None},
    {"guard", ModelSlot::Guard, {-5.48f, 0.0f, 33.245f}, {0.0f, 150.0f, 0.0f}, 1.6f, false, ClipSlot::Idle},
    {"girl", ModelSlot::Girl, {0.0f, 0.0f, 20.0f}, {0.0f, 0.0f, 0.0f}, 1.6f, false, ClipSlot::Walk},
    {"street_light", ModelSlot::StreetLight, {5.8f, 0.0f, 18.9f}, {0.0f, -34.0f, 0.0f}, 1.5f, true, ClipSlot::None},
    {"sign", ModelSlot::Sign, {8.98f, 4.75f, 21.08f}, {0.0f, 0.0f, 0.0f}, 0.7f, true, ClipSlot::None},
    {"well", ModelSlot::Well, {-11.2f, 0.16f, 24.9f}, {0.0f, 0.0f, 0.0f}, 1.5f, true, ClipSlot::None},
    {"water", ModelSlot::Water, {-11.2f, 0.1f, 24.9f}, {0.0f, 0.0f, 0.0f}, 0.41f, true, ClipSlot::None},
};

inline constexpr std::size_t streetLightIndex = 9;

// The lamp of the street light in the street light model's own coordinates.
inline const glm::vec4 streetLampPoint(0.0f, 2.6f, 0.7f, 1.0f);

// Where the camera starts: above (x, z) by aboveGround, then walking heightOffset above the ground.
struct CameraStart {
    float x;
    float z;
    float aboveGround;
    float heightOffset;
};
inline constexpr CameraStart cameraStart {15.0f, -2.0f, 10.0f, 2.0f};

// The way the sun's light travels (need not be unit length).
inline const glm::vec3 sunDirection(-0.4f, -0.6f, -0.2f);

inline constexpr const char* heightmapPath = "assets/hm2.png";
inline constexpr const char* skyDirectory = "assets/textures/sky";
// What a mesh whose material names no diffuse texture is drawn with: the model import falls
// back to it.
inline const char* const defaultTexturePath = defaultDiffuseTexturePath;

// The file a placement's model is loaded from.
inline const ModelFile& modelFileOf(ModelSlot model)
{
    std::size_t i = 0;
    while (i + 1 < std::size(modelFiles) && modelFiles[i].model != model)
        ++i;
    return modelFiles[i];
}

} // namespace town
