/*
 * Checks how a camera derives its front, right and up vectors and its view and projection matrices
 * from position, angles and zoom, and how mouse, wheel and keyboard input change those. Yaw and
 * pitch are in degrees, the field of view in radians. Input methods bring the vectors up to date
 * themselves, but code that assigns yaw or pitch directly must call updateCameraVectors before
 * using them. Matrices are glm's, indexed by column and then row, while the expected tables are
 * written row by row.
 */
#include "camera/Camera.h"

#include "common/Transforms.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 60 degrees in radians.
constexpr float startFov = 1.0471973f;

Camera makeCamera()
{
    return Camera(startFov, 1.5f, 0.1f, 1000.0f);
}

// The tolerance applies to each component separately, not to the distance between the vectors.
void expectVecNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Camera, StartsWithItsInitialValues)
{
    // Four different arguments, so that two swapped in the constructor would show.
    const Camera camera(0.5f, 1.25f, 0.2f, 300.0f);
    EXPECT_EQ(camera.terrain, nullptr);
    EXPECT_FLOAT_EQ(camera.heightOffset, 2.0f);
    EXPECT_EQ(camera.position, glm::vec3(0.0f, 0.0f, 3.0f));
    EXPECT_EQ(camera.worldUp, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(camera.yaw, 90.0f);
    EXPECT_FLOAT_EQ(camera.pitch, -15.0f);
    EXPECT_FLOAT_EQ(camera.fov, 0.5f);
    EXPECT_FLOAT_EQ(camera.aspect, 1.25f);
    EXPECT_FLOAT_EQ(camera.nearPlane, 0.2f);
    EXPECT_FLOAT_EQ(camera.farPlane, 300.0f);
    EXPECT_FLOAT_EQ(camera.movementSpeed, 8.5f);
    EXPECT_FLOAT_EQ(camera.mouseSensitivity, 0.1f);
    EXPECT_TRUE(camera.poses.empty());
    EXPECT_FALSE(camera.playing);
    EXPECT_EQ(camera.playbackStartTime, 0.0f);
    EXPECT_EQ(camera.recordStartTime, 0.0f);
    EXPECT_EQ(camera.playbackIndex, 0u);
}

TEST(Camera, FreshCameraLooksAlongZAndSlightlyDown)
{
    // Nothing is called after construction, so the constructor itself has to compute the vectors.
    const Camera camera = makeCamera();
    // yaw 90, pitch -15: (cos 90 cos 15, -sin 15, sin 90 cos 15)
    expectVecNear(camera.front, {0.0f, -0.258819f, 0.965926f}, 1e-5f);
    // front x (0, 1, 0) points to -x; right x front tilts up towards +z
    expectVecNear(camera.right, {-1.0f, 0.0f, 0.0f}, 1e-5f);
    expectVecNear(camera.up, {0.0f, 0.965926f, 0.258819f}, 1e-5f);
}

TEST(Camera, DerivedVectorsAreUnitAndOrthogonalAfterTurning)
{
    Camera camera = makeCamera();
    // At 0.1 degrees per unit this gives yaw 90 + 123.4 = 213.4 and pitch -15 + 32.1 = 17.1, a
    // direction along no axis and inside the pitch limits.
    camera.processMouseMovement(1234.0f, 321.0f, true);
    EXPECT_NEAR(glm::length(camera.front), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(camera.right), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(camera.up), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(camera.front, camera.right), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(camera.front, camera.up), 0.0f, 1e-5f);
    EXPECT_NEAR(camera.right.y, 0.0f, 1e-6f); // right stays level
}

TEST(Camera, ViewMatrixElementsLookingAlongX)
{
    Camera camera = makeCamera();
    camera.position = {1.0f, 2.0f, 3.0f};
    camera.yaw = 0.0f;
    camera.pitch = 0.0f;
    // Assigning the fields above leaves front, right and up at their old values until this call.
    camera.updateCameraVectors();
    const glm::mat4 view = camera.getViewMatrix();
    // f = (1,0,0), s = f x up = (0,0,1), u = (0,1,0); rows s, u, -f; translation (-s.eye, -u.eye, f.eye).
    const float expectedRows[4][4] = {
        {0.0f, 0.0f, 1.0f, -3.0f},
        {0.0f, 1.0f, 0.0f, -2.0f},
        {-1.0f, 0.0f, 0.0f, 1.0f},
        {0.0f, 0.0f, 0.0f, 1.0f},
    };
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(view[column][row], expectedRows[row][column], 1e-6f) << "row " << row << " column " << column;
}

TEST(Camera, ViewMatrixPutsTheEyeAtTheOriginAndTheTargetOnMinusZ)
{
    Camera camera = makeCamera();
    camera.position = {4.0f, -7.0f, 11.0f};
    // Yaw becomes 120 and pitch 0.
    camera.processMouseMovement(300.0f, 150.0f, true);
    const glm::mat4 view = camera.getViewMatrix();
    // With w = 1 the translation part of the matrix applies, so the camera's own position must
    // land on the origin.
    const glm::vec4 eye = view * glm::vec4(camera.position, 1.0f);
    const glm::vec4 ahead = view * glm::vec4(camera.position + camera.front, 1.0f);
    const glm::vec4 above = view * glm::vec4(camera.position + camera.up, 1.0f);
    expectVecNear(glm::vec3(eye), {0.0f, 0.0f, 0.0f}, 1e-5f);
    expectVecNear(glm::vec3(ahead), {0.0f, 0.0f, -1.0f}, 1e-5f);
    expectVecNear(glm::vec3(above), {0.0f, 1.0f, 0.0f}, 1e-5f);
}

TEST(Camera, ProjectionMatrixElements)
{
    Camera camera(transforms::toRadians(90.0f), 2.0f, 1.0f, 3.0f);
    // With these values a point at z = -1 gets clip z 2 - 3 = -1 and w 1, and one at z = -3 gets 6
    // - 3 = 3 and w 3. After the division the near plane is at depth -1 and the far plane at 1.
    const glm::mat4 projection = camera.getProjectionMatrix();
    // t = tan 45 = 1: (0,0) = 1/(a t) = 0.5, (1,1) = 1, (2,2) = -(f+n)/(f-n) = -2,
    // (3,2) = -1, (2,3) = -2 f n/(f-n) = -3, everything else 0.
    const float expectedRows[4][4] = {
        {0.5f, 0.0f, 0.0f, 0.0f},
        {0.0f, 1.0f, 0.0f, 0.0f},
        {0.0f, 0.0f, -2.0f, -3.0f},
        {0.0f, 0.0f, -1.0f, 0.0f},
    };
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(projection[column][row], expectedRows[row][column], 1e-6f)
                << "row " << row << " column " << column;
}

TEST(Camera, ProjectionFollowsAspectAndZoom)
{
    Camera camera = makeCamera();
    // The aspect is a plain field, so the matrix has to be built from its current value. With tan
    // 45 = 1, element (0,0) is 1 / (4 * 1) = 0.25.
    camera.aspect = 4.0f;
    camera.processMouseScroll(-30.0f); // 60 -> 90 degrees, tan 45 = 1
    const glm::mat4 projection = camera.getProjectionMatrix();
    EXPECT_NEAR(projection[0][0], 0.25f, 1e-5f);
    EXPECT_NEAR(projection[1][1], 1.0f, 1e-5f);
}

struct PitchCase {
    const char* name;
    float yoffset;
    bool constrain;
    float expectedPitch;
};

// Sensitivity 0.1: an offset of 10 units is one degree. The start pitch is -15.
const PitchCase pitchCases[] = {
    {"UpStopsAt89", 2000.0f, true, 89.0f},
    {"DownStopsAtMinus89", -2000.0f, true, -89.0f},
    {"ExactlyTo89", 1040.0f, true, 89.0f},
    {"WithinRange", 100.0f, true, -5.0f},
    {"UnconstrainedGoesOverThePole", 2000.0f, false, 185.0f},
};

class CameraPitch : public ::testing::TestWithParam<PitchCase> {};

// 2000 units are 200 degrees, so -15 + 200 = 185 stays without the constraint and becomes 89 with
// it. 1040 units land exactly on 89, which is allowed.
TEST_P(CameraPitch, ClampsOnlyWhenAsked)
{
    const PitchCase& c = GetParam();
    Camera camera = makeCamera();
    camera.processMouseMovement(0.0f, c.yoffset, c.constrain);
    EXPECT_NEAR(camera.pitch, c.expectedPitch, 1e-3f);
    const float p = transforms::toRadians(camera.pitch);
    // Front must be computed from the pitch after clamping; using the raw value would pass the
    // check above and fail here.
    EXPECT_NEAR(camera.front.y, std::sin(p), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Offsets, CameraPitch, ::testing::ValuesIn(pitchCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Camera, ClampedPitchNeverFlipsTheView)
{
    Camera camera = makeCamera();
    // Each step adds 10 degrees, so the limit is reached on the eleventh and the rest push against
    // it.
    for (int step = 0; step < 50; ++step) {
        camera.processMouseMovement(0.0f, 100.0f, true);
        EXPECT_LE(camera.pitch, 89.0f);
        // The y of up is the cosine of the pitch: about 0.017 at 89 degrees, and negative once
        // past 90.
        EXPECT_GT(camera.up.y, 0.0f) << "step " << step;
    }
    EXPECT_FLOAT_EQ(camera.pitch, 89.0f);
}

// 90 + 500 = 590, then 590 - 1200 = -610. Playback interpolates yaw linearly, so wrapping between
// two recorded poses would turn a small step into almost a full turn the other way.
TEST(Camera, YawIsNeverWrapped)
{
    Camera camera = makeCamera();
    camera.processMouseMovement(5000.0f, 0.0f, true);
    EXPECT_NEAR(camera.yaw, 590.0f, 1e-3f);
    camera.processMouseMovement(-12000.0f, 0.0f, true);
    EXPECT_NEAR(camera.yaw, -610.0f, 1e-3f);
}

TEST(Camera, HundredScrollStepsReachTheZoomLimits)
{
    Camera narrowing = makeCamera();
    Camera widening = makeCamera();
    // Starting from 60 degrees, the lower limit is about 59 steps away and the upper about 30; the
    // remaining steps must change nothing.
    for (int step = 0; step < 100; ++step) {
        narrowing.processMouseScroll(1.0f);
        widening.processMouseScroll(-1.0f);
    }
    EXPECT_FLOAT_EQ(narrowing.fov, transforms::toRadians(1.0f));
    EXPECT_FLOAT_EQ(widening.fov, transforms::toRadians(90.0f));
}

TEST(Camera, OneScrollStepIsOneDegree)
{
    Camera camera = makeCamera();
    camera.processMouseScroll(1.0f);
    EXPECT_NEAR(transforms::toDegrees(camera.fov), transforms::toDegrees(startFov) - 1.0f, 1e-4f);
    // Offsets need not be whole and negative ones widen: -1 + 2.5 = 1.5 degrees above the start.
    camera.processMouseScroll(-2.5f);
    EXPECT_NEAR(transforms::toDegrees(camera.fov), transforms::toDegrees(startFov) + 1.5f, 1e-4f);
}

struct MoveCase {
    const char* name;
    CameraMovement direction;
    // The expected displacement as a multiple of front (f) and right (r).
    float alongFront;
    float alongRight;
};

// The last entry casts a number to the enum and expects the camera to stay put.
const MoveCase moveCases[] = {
    {"Forward", CameraMovement::FORWARD, 1.0f, 0.0f},
    {"Backward", CameraMovement::BACKWARD, -1.0f, 0.0f},
    {"Left", CameraMovement::LEFT, 0.0f, -1.0f},
    {"Right", CameraMovement::RIGHT, 0.0f, 1.0f},
    {"UnknownDirection", static_cast<CameraMovement>(7), 0.0f, 0.0f},
};

class CameraMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(CameraMove, FollowsTheViewWithoutTerrain)
{
    const MoveCase& c = GetParam();
    Camera camera = makeCamera();
    camera.position = {1.0f, -500.0f, 2.0f}; // far below any ground: nothing holds it up
    camera.processKeyboard(c.direction, 0.5f);
    // 4.25 is the speed of 8.5 times the frame time of 0.5. Moving does not turn the camera, so
    // front and right can be read after the call.
    const glm::vec3 expected = glm::vec3(1.0f, -500.0f, 2.0f)
        + 4.25f * (c.alongFront * camera.front + c.alongRight * camera.right);
    expectVecNear(camera.position, expected, 1e-4f);
}

TEST_P(CameraMove, ZeroFrameTimeMovesNothing)
{
    Camera camera = makeCamera();
    const glm::vec3 before = camera.position;
    camera.processKeyboard(GetParam().direction, 0.0f);
    // An exact comparison is right here, since adding a zero displacement does not alter the
    // floats.
    EXPECT_EQ(camera.position, before);
}

// Runs both parameterised tests above for each direction.
INSTANTIATE_TEST_SUITE_P(Directions, CameraMove, ::testing::ValuesIn(moveCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Camera, ForwardWhileLookingDownDescends)
{
    Camera camera = makeCamera();
    camera.processKeyboard(CameraMovement::FORWARD, 1.0f);
    // Height starts at 0 and front.y is -sin 15, so without terrain forward follows the view
    // downwards, by about 2.2, instead of staying level.
    EXPECT_NEAR(camera.position.y, -8.5f * 0.258819f, 1e-4f);
}

} // namespace
