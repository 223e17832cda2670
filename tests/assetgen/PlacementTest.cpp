/*
 * Imports models from the generated asset pack and measures their vertices to check that they fit
 * the town scene. Objects from the shared placement table go through the scene's transform and
 * must meet the heightmap's ground at their lowest point. Other tests compare models with fixed
 * numbers: the lamp point in the lantern, the water in the well, model heights and the flat town
 * plateau. The decoded heightmap is shared by the tests, and the pack must have been generated
 * before any model is opened, so this is asserted first.
 */
#include "GeneratedPack.h"

#include "Buildings.h"
#include "Heightmap.h"
#include "Humanoid.h"
#include "Props.h"
#include "scene/TownTable.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// FlipUVs is left out here because Imported adds it per model.
constexpr unsigned viewerFlags = aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices | aiProcess_Triangulate |
                                 aiProcess_GenSmoothNormals;

// A failed decode gives back a default Image instead of an error; the fixtures' width check in
// SetUp is what turns that into a test failure.
assetgen::Image loadHeightmap()
{
    int w = 0, h = 0, c = 0;
    // The final 0 keeps the file's own channel count, so c must be used when sizing and copying
    // the pixels.
    unsigned char* data = stbi_load(GeneratedPack::instance().file("hm2.png").c_str(), &w, &h, &c, 0);
    assetgen::Image image;
    if (!data) return image;
    image = assetgen::Image(w, h, c);
    // Widening w first makes the whole product std::size_t, so it cannot overflow int. The copy
    // relies on the constructor having sized pixels for w * h * c bytes.
    std::copy(data, data + std::size_t(w) * h * c, image.pixels.begin());
    stbi_image_free(data);
    return image;
}

// The file is decoded on the first call and kept for the whole run; a failed load is kept too and
// not tried again.
const assetgen::Image& heightmap()
{
    static const assetgen::Image image = loadHeightmap();
    return image;
}

// The scene's placement: T(p) S(s) Rz Ry Rx, angles in degrees, p.y = ground + height above it.
glm::mat4 placement(float x, float above, float z, const glm::vec3& degrees, float scale)
{
    // Degrees to radians, pi / 180: 90 degrees becomes about 1.5708.
    const float k = 0.017453292f;
    const glm::vec3 p(x, assetgen::groundHeight(heightmap(), x, z) + above, z);
    // Each factor is multiplied on the right, so a vertex is turned about x first, then y, then z,
    // then scaled and moved last. The offset p is therefore not scaled: a height of 0.1 stays 0.1
    // at any scale.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p) * glm::scale(glm::mat4(1.0f), glm::vec3(scale));
    m = glm::rotate(m, degrees.z * k, glm::vec3(0, 0, 1));
    m = glm::rotate(m, degrees.y * k, glm::vec3(0, 1, 0));
    m = glm::rotate(m, degrees.x * k, glm::vec3(1, 0, 0));
    return m;
}

// The importer owns the scene it returns, so scene and the meshes below it are valid only while
// this object lives.
struct Imported {
    Assimp::Importer importer;
    const aiScene* scene = nullptr;
    explicit Imported(const std::string& relative, bool flip)
    {
        // ReadFile returns null on failure. Callers must assert scene before using eachVertex,
        // which dereferences it unchecked.
        scene = importer.ReadFile(GeneratedPack::instance().file(relative), viewerFlags | (flip ? aiProcess_FlipUVs : 0u));
    }
    // Hands f the mesh index and the vertex as stored in the mesh. Node transforms are not
    // applied, so callers see the mesh's own axes and units.
    template <typename F> void eachVertex(F f) const
    {
        for (unsigned m = 0; m < scene->mNumMeshes; ++m)
            for (unsigned i = 0; i < scene->mMeshes[m]->mNumVertices; ++i) {
                const aiVector3D& v = scene->mMeshes[m]->mVertices[i];
                f(m, glm::vec3(v.x, v.y, v.z));
            }
    }
};

struct PlacedObject {
    std::string name;
    std::string model; // within the pack
    bool flip;
    glm::vec3 position; // y = height above the ground
    glm::vec3 rotation;
    float scale;
    float expectedGap; // lowest point minus ground: 0, or a foundation deliberately set into the ground
};

// The town's placements as the scene reads them; the sign hangs from its bracket, so it is the
// one object that does not stand on the ground.
std::vector<PlacedObject> standingObjects()
{
    const std::string assets = "assets/";
    std::vector<PlacedObject> objects;
    for (const town::Placement& placement : town::placements) {
        if (placement.model == town::ModelSlot::Sign)
            continue;
        const town::ModelFile& file = town::modelFileOf(placement.model);
        const std::string path = file.path;
        // The two houses sunk into the slope are picked by name, so renaming them in the table
        // would make the test expect a gap of 0.
        const bool sunk = std::string(placement.name) == "house2" || std::string(placement.name) == "house3";
        // rfind from position 0 is a starts-with test: "assets/models/a.obj" becomes
        // "models/a.obj", and a path without the prefix is kept whole.
        objects.push_back({placement.name, path.substr(path.rfind(assets, 0) == 0 ? assets.size() : 0), file.flipUVs,
            placement.position, placement.rotation, placement.scale, sunk ? -assetgen::houseFoundationDepth : 0.0f});
    }
    return objects;
}

class PlacementTest : public ::testing::TestWithParam<PlacedObject> {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no model is opened without
        // a pack.
        ASSERT_TRUE(GeneratedPack::instance().generated);
        ASSERT_EQ(heightmap().width, 1024);
    }
};

TEST_P(PlacementTest, LowestPointMeetsTheGround)
{
    const PlacedObject& o = GetParam();
    Imported model(o.model, o.flip);
    ASSERT_NE(model.scene, nullptr);
    const glm::mat4 m = placement(o.position.x, o.position.y, o.position.z, o.rotation, o.scale);
    // The whole point is kept, not just its height, because the ground is looked up at its x and
    // z. A model without vertices leaves y at the float maximum and fails the check.
    glm::vec3 lowest(0.0f, std::numeric_limits<float>::max(), 0.0f);
    model.eachVertex([&](unsigned, const glm::vec3& v) {
        const glm::vec3 w = glm::vec3(m * glm::vec4(v, 1.0f));
        if (w.y < lowest.y) lowest = w;
    });
    // On a slope the ground under the lowest vertex can differ from the ground at the object's
    // origin, so it is sampled again here. The tolerance works both ways: floating or sinking by
    // more than 0.05 fails.
    const float ground = assetgen::groundHeight(heightmap(), lowest.x, lowest.z);
    EXPECT_NEAR(lowest.y - ground, o.expectedGap, 0.05f) << o.name << " lowest point at " << lowest.x << ", " << lowest.z;
}

// standingObjects runs while tests are registered, before any SetUp, so it may use the placement
// table but not the pack. Placement names become test names and must be unique and valid as such.
INSTANTIATE_TEST_SUITE_P(Scene, PlacementTest, ::testing::ValuesIn(standingObjects()),
                         [](const ::testing::TestParamInfo<PlacedObject>& info) { return info.param.name; });

class SceneLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GeneratedPack::instance().generated);
        ASSERT_EQ(heightmap().width, 1024);
    }
};

TEST_F(SceneLayoutTest, StreetLampPointLiesInsideTheGlowingLantern)
{
    Imported light("models/Street Light/street_light.obj", true);
    ASSERT_NE(light.scene, nullptr);
    // The box starts inside out and grows with each accepted vertex. With no emissive mesh it
    // stays that way and the comparisons fail.
    glm::vec3 lo(1e9f), hi(-1e9f);
    light.eachVertex([&](unsigned mesh, const glm::vec3& v) {
        const aiMaterial* mat = light.scene->mMaterials[light.scene->mMeshes[mesh]->mMaterialIndex];
        if (aiGetMaterialTextureCount(mat, aiTextureType_EMISSIVE) == 0) return;
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    });
    // In the model's own coordinates, since no placement is applied to the vertices either.
    const glm::vec3 lamp(0.0f, 2.6f, 0.7f);
    for (int a = 0; a < 3; ++a) {
        EXPECT_LT(lo[a], lamp[a]);
        EXPECT_GT(hi[a], lamp[a]);
    }
}

TEST_F(SceneLayoutTest, WaterLiesInsideTheWellRingBelowItsRim)
{
    Imported water("models/water_plane/water_plane.obj", true);
    Imported well("models/well/well.obj", true);
    ASSERT_NE(water.scene, nullptr);
    ASSERT_NE(well.scene, nullptr);
    // Water and well share the centre (-11.2, 24.9) but have their own height and scale, so each
    // needs its own matrix.
    const glm::mat4 wm = placement(-11.2f, 0.1f, 24.9f, glm::vec3(0), 0.41f);
    const glm::mat4 km = placement(-11.2f, 0.16f, 24.9f, glm::vec3(0), 1.5f);
    float waterRadius = 0.0f, waterTop = -1e9f;
    water.eachVertex([&](unsigned, const glm::vec3& v) {
        const glm::vec3 w = glm::vec3(wm * glm::vec4(v, 1.0f));
        // Horizontal distance from the shared axis: a vertex at x = -10.2, z = 24.9 has radius 1.
        waterRadius = std::max(waterRadius, std::hypot(w.x + 11.2f, w.z - 24.9f));
        waterTop = std::max(waterTop, w.y);
    });
    // The ring's inner wall: the smallest horizontal distance of a well vertex below the rim's top.
    float innerRadius = 1e9f, rimTop = -1e9f;
    well.eachVertex([&](unsigned, const glm::vec3& v) {
        const glm::vec3 w = glm::vec3(km * glm::vec4(v, 1.0f));
        const float r = std::hypot(w.x + 11.2f, w.z - 24.9f);
        if (w.y < assetgen::groundHeight(heightmap(), -11.2f, 24.9f) + 0.5f) innerRadius = std::min(innerRadius, r);
        // Only vertices in this band around the axis count as rim, so geometry nearer or farther
        // out cannot raise it.
        if (r > 0.6f && r < 1.2f) rimTop = std::max(rimTop, w.y);
    });
    EXPECT_LT(waterRadius, innerRadius);
    // The water must also nearly fill the ring: for an inner radius of 1.0 its own must lie
    // between 0.85 and 1.0.
    EXPECT_GT(waterRadius, innerRadius * 0.85f);
    EXPECT_LT(waterTop, rimTop);
    EXPECT_GT(waterTop, assetgen::groundHeight(heightmap(), -11.2f, 24.9f) + 0.05f);
}

// The limits apply to the height after scaling and are inclusive; zUp tells which stored axis is
// vertical.
struct SizeCase {
    const char* model;
    bool zUp;
    float scale;
    float minHeight, maxHeight;
};

class ModelSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ModelSizeTest, StandsAtABelievableHeight)
{
    ASSERT_TRUE(GeneratedPack::instance().generated);
    Imported model(GetParam().model, true);
    ASSERT_NE(model.scene, nullptr);
    float lo = 1e9f, hi = -1e9f;
    model.eachVertex([&](unsigned, const glm::vec3& v) {
        const float up = GetParam().zUp ? v.z : v.y;
        lo = std::min(lo, up);
        hi = std::max(hi, up);
    });
    const float height = (hi - lo) * GetParam().scale;
    EXPECT_GE(height, GetParam().minHeight);
    EXPECT_LE(height, GetParam().maxHeight);
}

// For the first row, 1.75 to 1.9 at scale 1.6 means a stored height of about 1.094 to 1.188.
const SizeCase sizeCases[] = {
    {"models/castle_guard/castle_guard.dae", false, 1.6f, 1.75f, 1.9f},
    {"models/Peasant Girl/Peasant Girl.dae", false, 1.6f, 1.7f, 1.85f},
    {"models/Medieval tower/Medieval tower_High/Medieval tower_mid.dae", true, 1.0f, 14.5f, 16.0f},
    {"models/city_house_2/city_house_2_bi.dae", true, 1.5f, 8.0f, 11.0f},
};

INSTANTIATE_TEST_SUITE_P(Scene, ModelSizeTest, ::testing::ValuesIn(sizeCases),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             const std::string path = info.param.model;
                             std::string name;
                             // Takes the file name without folder and extension, then drops what
                             // is not a letter or digit, as test names may not hold spaces:
                             // "Peasant Girl.dae" gives PeasantGirl.
                             for (char c : path.substr(path.rfind('/') + 1, path.rfind('.') - path.rfind('/') - 1))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

TEST_F(SceneLayoutTest, TownPlateauIsFlatAtValue40AroundTheCentreAndCameraStart)
{
    // The expected number fits a linear scale from -100 at value 0 to 0 at value 255: 40 / 255 *
    // 100 - 100 = -84.3137.
    const float plateau = assetgen::heightFromValue(40);
    EXPECT_NEAR(plateau, -84.3137f, 1e-3f);
    // Steps of 0.5 are exact in float, so both ends are reached, 121 by 121 samples. ASSERT stops
    // at the first bad one instead of printing thousands.
    for (float x = -30.0f; x <= 30.0f; x += 0.5f)
        for (float z = -10.0f; z <= 50.0f; z += 0.5f)
            ASSERT_FLOAT_EQ(assetgen::groundHeight(heightmap(), x, z), plateau) << x << ", " << z;
    EXPECT_FLOAT_EQ(assetgen::groundHeight(heightmap(), 15.0f, -2.0f), plateau);
}

} // namespace
