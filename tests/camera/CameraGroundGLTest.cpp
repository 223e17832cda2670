/*
 * Moves a camera over a small terrain with a cliff and checks how keyboard moves are kept above
 * the ground. The fixture writes the heightmap, builds the terrain from it and hands it to the
 * camera. The tests then set a position and direction, make a move and compare the height with the
 * ground plus the camera's offset.
 */
#include "camera/Camera.h"

#include "environment/Terrain.h"
#include "gpu/Shader.h"
#include "support/GLTestEnvironment.h"
#include "support/TempDir.h"

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A 64 x 64 heightmap gives a 32 x 32 terrain from -16 to 16: a plateau at height 0 for x < 0
// (pixel value 255) and a valley at height -100 for x >= 0 (pixel value 0).
class CameraGround : public gltest::GLTest {
protected:
    void SetUp() override
    {
        gltest::GLTest::SetUp();
        std::vector<unsigned char> pixels(64 * 64);
        // Rows are stored one after another, one byte per pixel; columns 0 to 31 become the
        // plateau and 32 to 63 the valley.
        for (int row = 0; row < 64; ++row)
            for (int column = 0; column < 64; ++column)
                pixels[row * 64 + column] = column < 32 ? 255 : 0;
        const std::string path = dir.file("cliff.png");
        ASSERT_NE(stbi_write_png(path.c_str(), 64, 64, 1, pixels.data(), 64), 0);
        buildTerrainProgram(shader);
        // Keeps what the terrain prints while loading out of the test output. Each capture must be
        // ended before the same stream can be captured again.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        terrain = std::make_unique<Terrain>(shader, path);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        // Confirms both levels first, since the expected heights in the tests are built on them.
        ASSERT_FLOAT_EQ(terrain->getHeight(-8.0f, 0.0f), 0.0f);
        ASSERT_FLOAT_EQ(terrain->getHeight(8.0f, 0.0f), -100.0f);
        camera.terrain = terrain.get();
    }

    // The angles alone do not turn the camera; the direction vectors must be recomputed before a
    // move uses them.
    void look(float yaw, float pitch)
    {
        camera.yaw = yaw;
        camera.pitch = pitch;
        camera.updateCameraVectors();
    }

    TempDir dir;
    Shader shader;
    std::unique_ptr<Terrain> terrain;
    // Holds a plain pointer to the terrain. Being declared after it, the camera is destroyed
    // first.
    Camera camera {1.0471973f, 1.0f, 0.1f, 1000.0f};
};

TEST_F(CameraGround, WalkingIntoTheHillKeepsTheOffsetAboveTheGround)
{
    camera.position = {8.0f, -98.0f, 0.0f};
    look(180.0f, 0.0f); // towards -x, up the cliff
    // One second covers 8.5 units, from x = 8 to -0.5. The ground there is 0, so the height rises
    // from -98 to the default offset of 2.
    camera.processKeyboard(CameraMovement::FORWARD, 1.0f);
    EXPECT_NEAR(camera.position.x, -0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(camera.position.y, 2.0f);
}

TEST_F(CameraGround, WalkingOffTheCliffKeepsTheHeightUntilAMoveGoesBelowTheGround)
{
    camera.position = {-8.0f, 2.0f, 0.0f};
    look(0.0f, 0.0f);
    // Two seconds cover 17 units, from x = -8 to 9, out over the valley.
    camera.processKeyboard(CameraMovement::FORWARD, 2.0f);
    EXPECT_NEAR(camera.position.x, 9.0f, 1e-4f);
    EXPECT_FLOAT_EQ(camera.position.y, 2.0f) << "no falling";

    look(0.0f, -89.0f); // dive: this move would end 168 units lower
    // 170 units at -89 degrees is only about 3 in x, so the camera stays over the terrain near x =
    // 12 and is stopped at -100 + 2.
    camera.processKeyboard(CameraMovement::FORWARD, 20.0f);
    EXPECT_LT(camera.position.x, 16.0f);
    EXPECT_FLOAT_EQ(camera.position.y, -98.0f);
}

TEST_F(CameraGround, RisingIsFree)
{
    camera.position = {-8.0f, 2.0f, 0.0f};
    look(0.0f, 60.0f);
    // 8.5 units at 60 degrees lift the camera by about 7.4, from 2 to 9.4, well above the clamp
    // height.
    camera.processKeyboard(CameraMovement::FORWARD, 1.0f);
    EXPECT_GT(camera.position.y, 9.0f);
}

TEST_F(CameraGround, ClampUsesTheConfiguredOffsetForEveryDirection)
{
    camera.heightOffset = 5.0f;
    for (CameraMovement direction : {CameraMovement::FORWARD, CameraMovement::BACKWARD, CameraMovement::LEFT,
             CameraMovement::RIGHT}) {
        camera.position = {-8.0f, -50.0f, 0.0f}; // inside the plateau
        look(45.0f, -30.0f);
        // A move of 0.1 seconds is under one unit, so each direction ends on the plateau, at 0 +
        // 5.
        camera.processKeyboard(direction, 0.1f);
        EXPECT_FLOAT_EQ(camera.position.y, 5.0f) << static_cast<int>(direction);
    }
}

TEST_F(CameraGround, OnlyKeyboardMovesClampEvenWhenTheyAreZero)
{
    camera.position = {-8.0f, -50.0f, 0.0f};
    camera.processMouseMovement(10.0f, 10.0f, true);
    camera.processMouseScroll(1.0f);
    EXPECT_FLOAT_EQ(camera.position.y, -50.0f) << "mouse look and zoom leave the height alone";
    // A step of no time still applies the clamp: the camera jumps from -50 to 0 + 2.
    camera.processKeyboard(CameraMovement::FORWARD, 0.0f);
    EXPECT_FLOAT_EQ(camera.position.y, 2.0f) << "every keyboard move ends above the ground";
}

} // namespace
