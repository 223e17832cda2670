/*
 * Loads the generated town once and checks it from several sides: models, placed objects, lights
 * and shadow maps, the camera, rendered frames, GL labels and the text printed while loading.
 * SetUpTestSuite builds one camera and one scene in static members and keeps the captured output;
 * the tests then read that shared state, so whatever a test moves stays moved for those after it.
 * Expected placements and flip flags stand in tables here, while light values and labels are read
 * back from GL itself. The last test loads the same files one by one and compares the text. If a
 * pack file is absent, nothing is loaded and the tests are skipped.
 */
#include "scene/Scene.h"

#include "animation/Animation.h"
#include "animation/Animator.h"
#include "camera/Camera.h"
#include "environment/Skybox.h"
#include "environment/Terrain.h"
#include "model/MeshBuilder.h"
#include "model/Model.h"
#include "scene/ObjectEditing.h"
#include "render/ShadowMaps.h"
#include "scene/TownTable.h"
#include "support/GLTestEnvironment.h"

#include <GL/glew.h>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using town::ClipSlot;
using town::ModelSlot;

// The files the generated content pack provides; without them this suite has nothing to load.
const char* const packFiles[] = {
    "assets/hm2.png",
    "assets/models/backpack/backpack.obj",
    "assets/models/city_house_2/city_house_2_bi.dae",
    "assets/models/Medieval tower/Medieval tower_High/Medieval tower_mid.dae",
    "assets/models/castle_guard/castle_guard.dae",
    "assets/models/Peasant Girl/Peasant Girl.dae",
    "assets/models/pavement/pavement.obj",
    "assets/models/Street Light/street_light.obj",
    "assets/models/small_building_1/small_building_1.dae",
    "assets/models/hanging_sign/hanging_sign.obj",
    "assets/models/well/well.obj",
    "assets/models/water_plane/water_plane.obj",
    "assets/models/Unarmed Idle Looking Ver. 2.dae",
    "assets/models/Catwalk Walk Turn 180 Tight.dae",
};

// Returns the first listed path that does not exist, or an empty string when the pack is complete.
// The paths are relative, so the answer depends on the working directory the tests are started
// from.
std::string missingPackFile()
{
    for (const char* file : packFiles)
        if (!std::filesystem::exists(file))
            return file;
    return "";
}

// One set-up of the generated town for the whole suite: loading it takes a while.
class GeneratedTown : public gltest::GLTest {
protected:
    // Runs once before the suite's first test, which is why it is static and can store its results
    // only in static members. With a pack file absent it returns early and leaves camera and scene
    // null.
    static void SetUpTestSuite()
    {
        missing = missingPackFile();
        if (!missing.empty())
            return;
        camera = new Camera(1.0471973f, 1.0f, 0.1f, 1000.0f);
        scene = new Scene(camera);
        glEnable(GL_DEPTH_TEST);
        // Both streams are kept for the tests: loadErrors has to be empty, and loadOutput is
        // searched for failure words and later compared with a serial load.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        scene->setup();
        loadOutput = testing::internal::GetCapturedStdout();
        loadErrors = testing::internal::GetCapturedStderr();
    }

    static void TearDownTestSuite()
    {
        // The scene was built on the camera's pointer, so it goes first. After a set-up that
        // returned early both pointers are null, and deleting null does nothing.
        delete scene;
        scene = nullptr;
        delete camera;
        camera = nullptr;
        // The GL state outlives this suite, so depth test, culling, framebuffer, texture unit and
        // viewport are set to fixed values for whatever runs next in the same context.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glActiveTexture(GL_TEXTURE0);
        glViewport(0, 0, 256, 256);
    }

    void SetUp() override
    {
        gltest::GLTest::SetUp();
        // Skipping here keeps the test body from running, so the tests can dereference scene and
        // camera without a null check of their own.
        if (!missing.empty())
            GTEST_SKIP() << "the generated content pack is not in assets/ (no " << missing
                         << "); run the asset generator first";
    }

    static std::string missing;
    static std::string loadOutput;
    static std::string loadErrors;
    // Owned by the suite: created in SetUpTestSuite, deleted in TearDownTestSuite and shared by
    // the tests in between.
    static Camera* camera;
    static Scene* scene;
};

std::string GeneratedTown::missing;
std::string GeneratedTown::loadOutput;
std::string GeneratedTown::loadErrors;
Camera* GeneratedTown::camera = nullptr;
Scene* GeneratedTown::scene = nullptr;

TEST_F(GeneratedTown, LoadsWithoutAFailureLine)
{
    EXPECT_EQ(loadErrors, "");
    // The search is case-sensitive, hence both spellings of the last word. A hit prints the whole
    // load output, so the failing file can be found from the message.
    for (const char* failure : {"ERROR", "Failed", "failed"})
        EXPECT_EQ(loadOutput.find(failure), std::string::npos) << failure << " in:\n" << loadOutput;
    for (Shader* shader : {&scene->lightSourceShader, &scene->lightingShader, &scene->depthShader,
             &scene->pointDepthShader, &scene->skyboxShader, &scene->terrainShader}) {
        GLint linked = 0;
        // Asks GL for the link result. linked starts at 0, so a query that writes nothing counts
        // as a failed link.
        glGetProgramiv(shader->id, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
    }
    for (Model* model : {scene->backpackModel.get(), scene->smallBuildingModel.get(), scene->houseModel.get(),
             scene->towerModel.get(), scene->guardModel.get(), scene->girlModel.get(), scene->pavementModel.get(),
             scene->streetLightModel.get(), scene->signModel.get(), scene->wellModel.get(), scene->waterModel.get()}) {
        // ASSERT rather than EXPECT, since the next line dereferences the pointer.
        ASSERT_NE(model, nullptr);
        EXPECT_FALSE(model->meshes.empty());
    }
    EXPECT_NE(scene->skybox, nullptr);
    EXPECT_NE(scene->idleAnimator, nullptr);
    EXPECT_NE(scene->walkAnimator, nullptr);
}

// One expected object. The y of position is a height above the terrain, not a world height, and
// scale is applied alike to x, y and z.
struct PlacedCase {
    town::ModelSlot model;
    glm::vec3 position;
    glm::vec3 rotation; // degrees
    float scale;
    bool selectable;
    town::ClipSlot clip;
};

// The order is part of the expectation: row i is compared with scene->objects[i]. Other tests rely
// on it through fixed indices: 9 is the street light, 11 the well and 12 the water. A row inserted
// before them shifts those numbers.
const PlacedCase placedCases[] = {
    {ModelSlot::Backpack, {-9.21f, 0.6f, 19.75f}, {1.5708f, 4.46486f, 0.0f}, 0.3f, true, ClipSlot::None},
    {ModelSlot::House, {11.8f, 0.2f, 23.45f}, {-90.0f, -93.0f, 0.0f}, 1.5f, true, ClipSlot::None},
    {ModelSlot::House, {5.0f, 0.0f, 30.0f}, {-90.0f, -160.0f, 0.0f}, 1.5f, true, ClipSlot::None},
    {ModelSlot::House, {-10.7f, 0.0f, 16.6f}, {-90.0f, -300.0f, 0.0f}, 1.5f, true, ClipSlot::None},
    {ModelSlot::SmallBuilding, {1.5f, 0.0f, 12.5f}, {-90.0f, 0.0f, 0.0f}, 1.5f, true, ClipSlot::None},
    {ModelSlot::Tower, {-11.0f, 0.0f, 34.0f}, {-90.0f, -202.0f, 0.0f}, 1.0f, true, ClipSlot::None},
    {ModelSlot::Pavement, {0.0f, 0.03f, 24.0f}, {0.0f, 0.0f, 0.0f}, 6.0f, false, ClipSlot::None},
    {ModelSlot::Guard, {-5.48f, 0.0f, 33.245f}, {0.0f, 150.0f, 0.0f}, 1.6f, false, ClipSlot::Idle},
    {ModelSlot::Girl, {0.0f, 0.0f, 20.0f}, {0.0f, 0.0f, 0.0f}, 1.6f, false, ClipSlot::Walk},
    {ModelSlot::StreetLight, {5.8f, 0.0f, 18.9f}, {0.0f, -34.0f, 0.0f}, 1.5f, true, ClipSlot::None},
    {ModelSlot::Sign, {8.98f, 4.75f, 21.08f}, {0.0f, 0.0f, 0.0f}, 0.7f, true, ClipSlot::None},
    {ModelSlot::Well, {-11.2f, 0.16f, 24.9f}, {0.0f, 0.0f, 0.0f}, 1.5f, true, ClipSlot::None},
    {ModelSlot::Water, {-11.2f, 0.1f, 24.9f}, {0.0f, 0.0f, 0.0f}, 0.41f, true, ClipSlot::None},
};

TEST_F(GeneratedTown, ThirteenObjectsInTableOrderOnTheGround)
{
    // Stops the test on a wrong count, because the loop below indexes 13 objects without a further
    // check.
    ASSERT_EQ(scene->objects.size(), 13u);
    for (size_t i = 0; i < 13; ++i) {
        const SceneObject& object = scene->objects[i];
        const PlacedCase& expected = placedCases[i];
        EXPECT_EQ(object.model, scene->town.model(expected.model).get()) << "object " << i;
        // The table's height is added to the ground at the object's x and z. The second house has
        // y 0.0 and must stand at exactly the terrain's height, the sign with 4.75 that much above
        // it.
        const float ground = scene->terrain->getHeight(expected.position.x, expected.position.z);
        EXPECT_EQ(object.position, glm::vec3(expected.position.x, ground + expected.position.y, expected.position.z))
            << "object " << i;
        EXPECT_EQ(object.rotation, expected.rotation) << "object " << i;
        EXPECT_EQ(object.scale, glm::vec3(expected.scale)) << "object " << i;
        EXPECT_EQ(object.selectable, expected.selectable) << "object " << i;
        // The flag follows from the clip slot: the guard (Idle) and the girl (Walk) must be
        // animated and share the town's animator for that clip, while the other eleven must have a
        // null animator.
        const bool animated = expected.clip != ClipSlot::None;
        EXPECT_EQ(object.animated, animated) << "object " << i;
        EXPECT_EQ(object.animator, animated ? scene->town.animator(expected.clip).get() : nullptr) << "object " << i;
    }
    // The water lies 0.06 below the well's base.
    EXPECT_NEAR(scene->objects[11].position.y - scene->objects[12].position.y, 0.06f, 1e-4f);
}

struct UvFlipCase {
    town::ModelSlot model;
    const char* path;
    bool flipUVs;
};

// The flag belongs to the file, not to the format: of the three .obj rows at the backpack, the
// pavement and the well, only the backpack is read without the flip.
const UvFlipCase uvFlipCases[] = {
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

TEST_F(GeneratedTown, EachModelIsImportedWithItsOwnTextureCoordinateFlip)
{
    // The file read without the flip gives v; the loaded model must hold 1 - v exactly when its
    // flag is set. The first coordinate away from 0.5 tells the two apart.
    for (const UvFlipCase& c : uvFlipCases) {
        const Model* model = scene->town.model(c.model).get();
        ASSERT_NE(model, nullptr) << c.path;
        // The importer owns the scene that ReadFile returns, so it has to live until the end of
        // the iteration, where file and source are last used.
        Assimp::Importer importer;
        const aiScene* file = importer.ReadFile(c.path, meshbuilder::modelImportFlags(false));
        ASSERT_NE(file, nullptr) << c.path;
        ASSERT_FALSE(model->meshes.empty()) << c.path;
        // The file's mesh that became the first loaded mesh: same vertex count, same first position.
        const Mesh& loaded = model->meshes.front();
        const aiMesh* source = nullptr;
        // Ends at the first match, as source is then no longer null. Meshes without texture
        // coordinates are passed over, because channel 0 is read below.
        for (unsigned m = 0; m < file->mNumMeshes && source == nullptr; ++m) {
            const aiMesh* candidate = file->mMeshes[m];
            if (candidate->mNumVertices == loaded.vertices.size() && candidate->HasTextureCoords(0)
                && glm::vec3(candidate->mVertices[0].x, candidate->mVertices[0].y, candidate->mVertices[0].z)
                    == loaded.vertices[0].position)
                source = candidate;
        }
        ASSERT_NE(source, nullptr) << c.path << ": no mesh of the file matches the first loaded mesh";
        bool compared = false;
        for (unsigned v = 0; v < source->mNumVertices && !compared; ++v) {
            const float fileV = source->mTextureCoords[0][v].y;
            // A v near 0.5 hardly changes when flipped: 0.495 becomes 0.505. At 0.01 or more from
            // the middle the two readings differ by at least 0.02, far above the tolerance of
            // 1e-6.
            if (std::abs(fileV - 0.5f) < 0.01f)
                continue;
            // A v of 0.25 in the file must be 0.75 in a flipped model and stay 0.25 in the
            // backpack.
            const float expected = c.flipUVs ? 1.0f - fileV : fileV;
            EXPECT_NEAR(loaded.vertices[v].texCoords.y, expected, 1e-6f) << c.path << ", vertex " << v;
            compared = true;
        }
        EXPECT_TRUE(compared) << c.path << ": every v is 0.5, so the flip cannot be seen";
    }
}

TEST_F(GeneratedTown, LampHangsFromTheStreetLightAndBothLightsReachTheProgram)
{
    // The lamp is a point in the street light's own space, carried to the world by the object's
    // matrix. The w of 1 lets the matrix's translation take effect.
    const glm::vec3 lamp = glm::vec3(scene->objects[9].modelMatrix * glm::vec4(0.0f, 2.6f, 0.7f, 1.0f));
    EXPECT_EQ(scene->pointLight.position, lamp);
    ASSERT_EQ(scene->lights->pointLights.size(), 1u);
    ASSERT_EQ(scene->lights->directionalLights.size(), 1u);
    EXPECT_EQ(scene->lights->pointLights[0].position, lamp);
    // Both variants of the lighting program light alike.
    for (const Shader* program : {&scene->lightingShader, &scene->frames.lit.opaqueProgram}) {
        glm::vec3 uploaded(0.0f);
        // Reads the value back from the program, so a light that was stored but never uploaded
        // fails here. The three floats are written through the address of x, as the components of
        // a glm::vec3 lie one after another.
        glGetUniformfv(program->id, glGetUniformLocation(program->id, "pointLight.position"), &uploaded.x);
        EXPECT_EQ(uploaded, lamp);
        glGetUniformfv(program->id, glGetUniformLocation(program->id, "dirLight.direction"), &uploaded.x);
        EXPECT_EQ(uploaded, glm::vec3(-0.4f, -0.6f, -0.2f));
    }

    // Computed again from the lights as they are now; equality shows that the stored matrices
    // belong to the final light positions.
    EXPECT_EQ(scene->lightSpaceMatrix, scene->lights->directionalLightSpaceMatrix());
    // One matrix for each face of the cube map.
    ASSERT_EQ(scene->shadowTransforms.size(), 6u);
    EXPECT_EQ(scene->shadowTransforms, scene->lights->pointShadowMatrices());
    ASSERT_NE(scene->shadowMaps, nullptr);
    EXPECT_NE(scene->shadowMaps->depthMap, 0u);
    EXPECT_NE(scene->shadowMaps->depthCubeMap, 0u);
}

TEST_F(GeneratedTown, CameraStartsTenAboveTheGroundAndKeepsTwoAboveIt)
{
    EXPECT_EQ(camera->terrain, scene->terrain.get());
    EXPECT_EQ(camera->heightOffset, 2.0f);
    // Reads the shared camera, which the rendering test moves and then sets back to its saved
    // start.
    EXPECT_EQ(camera->position, glm::vec3(15.0f, scene->terrain->getHeight(15.0f, -2.0f) + 10.0f, -2.0f));
}

TEST_F(GeneratedTown, RendersFramesWithoutAGLErrorAndEditingLeavesTheLampInPlace)
{
    const glm::vec3 start = camera->position;
    for (int frame = 0; frame < 3; ++frame)
        scene->renderFrame(256, 256, 0.05f);

    // Stand 3 in front of the street light and push it along: the light stays at the lamp's
    // first place.
    const glm::vec3 lamp = scene->pointLight.position;
    // A copy, so a change to the scene's own matrices during the edit would show in the comparison
    // below.
    const std::vector<glm::mat4> cube = scene->shadowTransforms;
    // Column 3 of the matrix holds the object's world translation. Standing 3 units towards -z
    // with yaw 90 and pitch 0, the camera looks straight along +z at it, which is what makes the
    // edit select object 9.
    camera->position = glm::vec3(scene->objects[9].modelMatrix[3]) - glm::vec3(0.0f, 0.0f, 3.0f);
    camera->yaw = 90.0f;
    camera->pitch = 0.0f;
    // The angles were written directly, so the direction vectors have to be recomputed before the
    // edit uses them.
    camera->updateCameraVectors();
    scene->editSelected(1.0f, glm::vec3(1, 0, 0), editModeTranslate);
    EXPECT_EQ(scene->selectedIndex, 9);
    scene->renderFrame(256, 256, 0.05f);
    EXPECT_EQ(scene->pointLight.position, lamp);
    EXPECT_EQ(scene->shadowTransforms, cube);
    // The opposite step takes the street light back, since other tests read the same objects.
    scene->editSelected(-1.0f, glm::vec3(1, 0, 0), editModeTranslate);
    camera->position = start;
}

// Reads an object's label from GL. The buffer holds up to 511 characters and the terminator, which
// length does not count; an object without a label gives an empty string.
std::string labelOf(GLenum identifier, GLuint name)
{
    char text[512] = {};
    GLsizei length = 0;
    glGetObjectLabel(identifier, name, sizeof text, &length, text);
    return std::string(text, static_cast<size_t>(length));
}

// Every GL object of the town carries a name a debugger or the debug output can show.
TEST_F(GeneratedTown, EveryObjectIsLabelledWithWhatItHolds)
{
    for (Model* model : {scene->backpackModel.get(), scene->houseModel.get(), scene->towerModel.get(),
             scene->guardModel.get(), scene->girlModel.get(), scene->streetLightModel.get()}) {
        ASSERT_FALSE(model->meshes.empty());
        for (size_t i = 0; i < model->meshes.size(); ++i) {
            // The three GL objects of a mesh share this stem, so the numbering has to follow the
            // order of model->meshes.
            const std::string mesh = model->directory + " mesh " + std::to_string(i);
            EXPECT_EQ(labelOf(GL_VERTEX_ARRAY, model->meshes[i].vao), mesh);
            EXPECT_EQ(labelOf(GL_BUFFER, model->meshes[i].vbo), mesh + " vertices");
            EXPECT_EQ(labelOf(GL_BUFFER, model->meshes[i].ebo), mesh + " indices");
        }
        // loadedTextures and loadedTexturePaths run in parallel: the path at index i names the
        // texture at index i.
        for (size_t i = 0; i < model->loadedTextures.size(); ++i)
            EXPECT_EQ(labelOf(GL_TEXTURE, model->loadedTextures[i]->id), model->loadedTexturePaths[i]);
    }
    EXPECT_EQ(labelOf(GL_TEXTURE, scene->terrain->heightMap.id), "assets/hm2.png");
    EXPECT_EQ(labelOf(GL_VERTEX_ARRAY, scene->terrain->vao), "terrain patches");
    EXPECT_EQ(labelOf(GL_TEXTURE, scene->skybox->cubemapTexture), "sky cube map");
    EXPECT_EQ(labelOf(GL_TEXTURE, scene->shadowMaps->depthMap), "sun shadow map");
    EXPECT_EQ(labelOf(GL_FRAMEBUFFER, scene->shadowMaps->depthMapFBO), "sun shadow pass");
    EXPECT_EQ(labelOf(GL_TEXTURE, scene->shadowMaps->depthCubeMap), "lamp shadow cube map");
    EXPECT_EQ(labelOf(GL_FRAMEBUFFER, scene->shadowMaps->depthCubeMapFBO), "lamp shadow pass");
    EXPECT_EQ(labelOf(GL_PROGRAM, scene->depthShader.id), "src/Shader/depth_vert.shader, src/Shader/depth_frag.shader");
}

TEST_F(GeneratedTown, SettingUpTwiceLoadsNothingMore)
{
    // Kept to compare addresses: a second set-up that built a new terrain would replace the
    // pointer. Likewise, adding the objects and the lamp again would give 26 objects and two point
    // lights.
    const Terrain* terrain = scene->terrain.get();
    scene->setup();
    EXPECT_EQ(scene->terrain.get(), terrain);
    EXPECT_EQ(scene->objects.size(), 13u);
    EXPECT_EQ(scene->lights->pointLights.size(), 1u);
}

// The set-up loads on worker threads; what it prints must be what loading the same files one
// after another on this thread prints, line for line. The reference loads each step alone and
// lets it go before the next, so the suite never holds two towns at once.
TEST_F(GeneratedTown, PrintsWhatALoadOneFileAfterAnotherPrints)
{
    std::string serial;
    // Appends what one step prints, so serial grows in call order. The steps below must therefore
    // run in the order in which the set-up's output lists them.
    const auto record = [&serial](const auto& step) {
        testing::internal::CaptureStdout();
        step();
        serial += testing::internal::GetCapturedStdout();
    };
    // Swallows the output of a step that is needed again but was already recorded, as a second
    // copy of its lines would break the comparison.
    const auto quietly = [](const auto& step) {
        testing::internal::CaptureStdout();
        step();
        testing::internal::GetCapturedStdout();
    };

    record([&] { Terrain terrain(scene->terrainShader, "assets/hm2.png"); });
    for (const town::ModelFile& file : town::modelFiles)
        record([&] { Model model(file.path, file.flipUVs); });
    for (const town::TextureOverride& override : town::textureOverrides) {
        const town::ModelFile& file = town::modelFileOf(override.model);
        // Declared outside the lambdas so that the model loaded by the first is still there for
        // the second; it is freed at the end of the iteration.
        std::unique_ptr<Model> model;
        quietly([&] { model = std::make_unique<Model>(file.path, file.flipUVs); });
        record([&] { model->setCustomTextures(override.diffuse, override.specular, override.normal); });
    }
    for (const town::ClipFile& clip : town::clipFiles) {
        const town::ModelFile& file = town::modelFileOf(clip.model);
        std::unique_ptr<Model> model;
        quietly([&] { model = std::make_unique<Model>(file.path, file.flipUVs); });
        // The animation is built on a raw pointer to the model and is gone when the lambda
        // returns, before the model is freed.
        record([&] { Animation animation(clip.path, model.get()); });
    }
    record([&] { Skybox().setup("assets/textures/sky"); });

    EXPECT_EQ(loadOutput, serial);
    // Not vacuous: every model and override reported itself.
    EXPECT_NE(serial.find("Model directory: assets/models/water_plane"), std::string::npos);
    EXPECT_NE(serial.find("Set custom textures for "), std::string::npos);
}

} // namespace
