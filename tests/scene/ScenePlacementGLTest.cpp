#include "scene/Scene.h"

#include "SceneFixtures.h"

#include "camera/Camera.h"
#include "environment/Terrain.h"
#include "scene/ObjectEditing.h"
#include "support/GLTestEnvironment.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A 16 x 16 heightmap, so an 8 x 8 terrain from -4 to 4 with half-unit pixels, whose pixel at
// column c and row r holds c * 16 + r: every pixel a different height.
constexpr int mapSize = 16;

unsigned char patternValue(int column, int row) { return static_cast<unsigned char>(column * 16 + row); }

// The ground below (x, z), worked out from the pattern.
float patternHeight(float x, float z)
{
    auto index = [](float coordinate) {
        const float unit = std::min(std::max((4.0f + coordinate) / 8.0f, 0.0f), 1.0f);
        return std::min(static_cast<int>(unit * mapSize), mapSize - 1);
    };
    return patternValue(index(x), index(z)) / 255.0f * 100.0f - 100.0f;
}

class ScenePlacement : public gltest::GLTest {
protected:
    void SetUp() override
    {
        gltest::GLTest::SetUp();
        std::vector<unsigned char> pixels;
        for (int row = 0; row < mapSize; ++row)
            for (int column = 0; column < mapSize; ++column)
                pixels.push_back(patternValue(column, row));
        const std::string path = dir.file("pattern.png");
        ASSERT_TRUE(scenefixtures::writeGreyPng(path, mapSize, mapSize, pixels));
        testing::internal::CaptureStdout();
        buildTerrainProgram(scene.terrainShader);
        scene.terrain = std::make_unique<Terrain>(scene.terrainShader, path);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(scene.terrain->worldWidth, 8);
    }

    // Puts the camera 3 units in front of a point (towards -z), looking straight at it.
    void lookAtFrom(const glm::vec3& target)
    {
        camera.position = target - glm::vec3(0.0f, 0.0f, 3.0f);
        camera.yaw = 90.0f;
        camera.pitch = 0.0f;
        camera.updateCameraVectors();
    }

    TempDir dir;
    Camera camera {1.0471973f, 1.0f, 0.1f, 1000.0f};
    Scene scene {&camera};
};

struct PlacementCase {
    const char* name;
    glm::vec3 position; // y above the ground
};

const PlacementCase placementCases[] = {
    {"OnTheGround", {1.2f, 0.0f, -2.3f}},
    {"AboveTheGround", {1.2f, 0.2f, -2.3f}},
    {"BelowTheGround", {-3.1f, -0.5f, 0.7f}},
    {"AtTheCentre", {0.0f, 0.6f, 0.0f}},
    {"NearCorner", {-4.0f, 4.75f, -4.0f}},
    {"FarCorner", {3.99f, 0.03f, 3.99f}},
    {"BeyondTheEdge", {9.0f, 0.16f, -12.0f}},
};

class Placement : public ScenePlacement, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, ObjectStandsAtItsHeightAboveTheGroundAndReportsIt)
{
    const glm::vec3 given = GetParam().position;
    scene.addObject(nullptr, given, glm::vec3(1.5f), glm::vec3(-90.0f, 30.0f, 0.0f), true, nullptr, false);
    ASSERT_EQ(scene.objects.size(), 1u);
    const SceneObject& object = scene.objects[0];
    const float ground = patternHeight(given.x, given.z);
    EXPECT_FLOAT_EQ(object.position.y, ground + given.y);
    EXPECT_EQ(object.position.x, given.x);
    EXPECT_EQ(object.position.z, given.z);
    EXPECT_FLOAT_EQ(object.modelMatrix[3][1], ground + given.y);

    lookAtFrom(object.position);
    scene.editSelected(0.0f, glm::vec3(1, 0, 0), editModeTranslate);
    ASSERT_EQ(scene.selectedIndex, 0);
    const glm::vec3 reported = scene.selectedPosition();
    EXPECT_EQ(reported.x, given.x);
    EXPECT_NEAR(reported.y, given.y, 1e-4f);
    EXPECT_EQ(reported.z, given.z);
}

INSTANTIATE_TEST_SUITE_P(Cases, Placement, ::testing::ValuesIn(placementCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScenePlacement, MovedObjectReportsItsHeightAboveTheGroundItNowStandsOn)
{
    scene.addObject(nullptr, {-2.2f, 0.5f, 1.1f}, glm::vec3(1.0f), glm::vec3(0.0f), true, nullptr, false);
    lookAtFrom(scene.objects[0].position);
    // Two steps along x carry it over another pixel of ground; the height it reports follows.
    scene.editSelected(1.0f, glm::vec3(1, 0, 0), editModeTranslate);
    scene.editSelected(1.0f, glm::vec3(1, 0, 0), editModeTranslate);
    const glm::vec3 reported = scene.selectedPosition();
    const float worldY = scene.objects[0].modelMatrix[3][1];
    EXPECT_NEAR(reported.x, -0.2f, 1e-5f);
    EXPECT_NEAR(reported.y, worldY - patternHeight(-0.2f, 1.1f), 1e-4f);
    EXPECT_NE(patternHeight(-0.2f, 1.1f), patternHeight(-2.2f, 1.1f));
    // Rotating afterwards keeps it there: the ground is not looked up again.
    scene.editSelected(10.0f, glm::vec3(0, 1, 0), editModeRotate);
    EXPECT_NEAR(scene.objects[0].modelMatrix[3][1], worldY, 1e-5f);
    EXPECT_NEAR(scene.selectedPosition().x, -0.2f, 1e-5f);
}

} // namespace
