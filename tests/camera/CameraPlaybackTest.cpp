/*
 * Replays lists of timed camera poses and checks where the camera ends up. A test fills the public
 * poses vector, calls startPlayback with a clock value, then calls updatePlayback with further
 * clock values; the result says whether playback goes on. Clock values are plain numbers chosen by
 * the test, apart from one test that runs on the real clock. Poses hold angles and field of view
 * in degrees, while the camera keeps its field of view in radians.
 */
#include "camera/Camera.h"

#include "common/Transforms.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace {

CameraPose pose(float time, glm::vec3 position, float yaw, float pitch, float fovDegrees)
{
    CameraPose p;
    p.time = time;
    p.position = position;
    p.yaw = yaw;
    p.pitch = pitch;
    p.fov = fovDegrees;
    return p;
}

Camera makeCamera()
{
    // 1.0471973 radians is 60 degrees, so a pose with a field of view of 60 leaves the zoom as it
    // was.
    return Camera(1.0471973f, 1.0f, 0.1f, 1000.0f);
}

// Yaw and pitch are compared in degrees, the field of view after conversion to radians. Checking
// front as well catches a playback that writes the angles without recomputing the vectors.
void expectPose(const Camera& camera, const glm::vec3& position, float yaw, float pitch, float fovDegrees)
{
    EXPECT_NEAR(camera.position.x, position.x, 1e-4f);
    EXPECT_NEAR(camera.position.y, position.y, 1e-4f);
    EXPECT_NEAR(camera.position.z, position.z, 1e-4f);
    EXPECT_NEAR(camera.yaw, yaw, 1e-4f);
    EXPECT_NEAR(camera.pitch, pitch, 1e-4f);
    EXPECT_NEAR(camera.fov, fovDegrees * 0.017453292f, 1e-6f);
    // The derived vectors follow the new angles.
    const float y = transforms::toRadians(yaw);
    const float p = transforms::toRadians(pitch);
    EXPECT_NEAR(camera.front.x, std::cos(y) * std::cos(p), 1e-4f);
    EXPECT_NEAR(camera.front.y, std::sin(p), 1e-4f);
}

TEST(CameraPlayback, StartWithoutPosesIsReportedAndStaysOff)
{
    Camera camera = makeCamera();
    // Capturing has to begin before the call; GetCapturedStderr ends it and gives stderr back.
    testing::internal::CaptureStderr();
    camera.startPlayback(3.0f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "No recorded camera poses available for playback.\n");
    EXPECT_FALSE(camera.playing);
    // A refused start leaves the clock field at its initial 0 instead of taking the 3 passed in.
    EXPECT_EQ(camera.playbackStartTime, 0.0f);
    EXPECT_FALSE(camera.updatePlayback(4.0f));
}

TEST(CameraPlayback, StartTakesTheClockAndTheFirstTimeStamp)
{
    Camera camera = makeCamera();
    camera.poses = {pose(7.0f, {}, 0, 0, 60), pose(7.5f, {}, 0, 0, 60)};
    // A leftover index, as if from an earlier run, makes the reset to 0 visible.
    camera.playbackIndex = 1;
    camera.startPlayback(100.0f);
    EXPECT_TRUE(camera.playing);
    EXPECT_EQ(camera.playbackStartTime, 100.0f);
    // The first stamp is the origin of recorded time: clock 100.25 stands for 7 + 0.25 = 7.25.
    EXPECT_EQ(camera.recordStartTime, 7.0f);
    EXPECT_EQ(camera.playbackIndex, 0u);
}

TEST(CameraPlayback, SinglePoseJumpsThereAndEnds)
{
    Camera camera = makeCamera();
    camera.poses = {pose(12.0f, {4.0f, 5.0f, 6.0f}, 30.0f, -20.0f, 45.0f)};
    camera.startPlayback(1.0f);
    ASSERT_TRUE(camera.playing);
    // One pose has no segment to interpolate, so the first update ends playback even with no time
    // elapsed, but still applies the pose.
    EXPECT_FALSE(camera.updatePlayback(1.0f));
    EXPECT_FALSE(camera.playing);
    expectPose(camera, {4.0f, 5.0f, 6.0f}, 30.0f, -20.0f, 45.0f);
}

struct InterpolationCase {
    const char* name;
    float elapsed; // seconds since playback started
    // Expected both as the result of updatePlayback and as the playing flag afterwards.
    bool continues;
    glm::vec3 position;
    float yaw;
    float pitch;
    float fov;
};

// Poses at 10, 10.5 and 11.5 (a recording made late in a run), played from clock time 2.
const InterpolationCase interpolationCases[] = {
    {"AtTheFirstPose", 0.0f, true, {0, 0, 0}, 350.0f, 0.0f, 60.0f},
    {"HalfwayThroughTheFirstSegment", 0.25f, true, {1, 2, -3}, 360.0f, -5.0f, 50.0f},
    {"OnTheSecondPose", 0.5f, true, {2, 4, -6}, 370.0f, -10.0f, 40.0f},
    {"QuarterIntoTheSecondSegment", 0.75f, true, {2.5f, 4, -6}, 372.5f, -10.0f, 40.0f},
    {"AtTheLastPose", 1.5f, false, {4, 4, -6}, 380.0f, -10.0f, 40.0f},
    {"PastTheLastPose", 9.0f, false, {4, 4, -6}, 380.0f, -10.0f, 40.0f},
};

class CameraPlaybackInterpolation : public ::testing::TestWithParam<InterpolationCase> {};

// Elapsed 0.25 is recorded time 10.25, halfway from 10 to 10.5, so yaw is (350 + 370) / 2 = 360
// and is not wrapped to 0. Elapsed 0.75 is 10.75, a quarter of the one-second segment, so x is 2 +
// 0.25 * 2 = 2.5.
TEST_P(CameraPlaybackInterpolation, FollowsThePathLinearlyWithoutWrappingYaw)
{
    const InterpolationCase& c = GetParam();
    Camera camera = makeCamera();
    camera.poses = {pose(10.0f, {0, 0, 0}, 350.0f, 0.0f, 60.0f), pose(10.5f, {2, 4, -6}, 370.0f, -10.0f, 40.0f),
        pose(11.5f, {4, 4, -6}, 380.0f, -10.0f, 40.0f)};
    camera.startPlayback(2.0f);
    // Each case reaches its moment in a single update, so the late one also shows that
    // overshooting holds the last pose and does not extrapolate.
    EXPECT_EQ(camera.updatePlayback(2.0f + c.elapsed), c.continues);
    EXPECT_EQ(camera.playing, c.continues);
    expectPose(camera, c.position, c.yaw, c.pitch, c.fov);
}

// The case name becomes part of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Moments, CameraPlaybackInterpolation, ::testing::ValuesIn(interpolationCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraPlayback, StopKeepsThePoseAndStartAgainRestartsFromTheFirstPose)
{
    Camera camera = makeCamera();
    camera.poses = {pose(0.0f, {0, 0, 0}, 0, 0, 60), pose(1.0f, {10, 0, 0}, 0, 0, 60),
        pose(2.0f, {20, 0, 0}, 0, 0, 60)};
    camera.startPlayback(0.0f);
    // Halfway through the second segment: x is 10 + 0.5 * 10 = 15.
    ASSERT_TRUE(camera.updatePlayback(1.5f));
    EXPECT_EQ(camera.playbackIndex, 1u);
    camera.stopPlayback();
    EXPECT_FALSE(camera.playing);
    EXPECT_FALSE(camera.updatePlayback(1.6f)) << "a stopped playback does not move the camera";
    EXPECT_NEAR(camera.position.x, 15.0f, 1e-4f);
    camera.startPlayback(50.0f);
    EXPECT_EQ(camera.playbackIndex, 0u);
    // Elapsed time counts from the new start, so this is a quarter of the first segment, x = 2.5.
    ASSERT_TRUE(camera.updatePlayback(50.25f));
    EXPECT_NEAR(camera.position.x, 2.5f, 1e-4f);
}

TEST(CameraPlayback, SlowFramesSkipForward)
{
    Camera camera = makeCamera();
    for (int i = 0; i < 10; ++i)
        camera.poses.push_back(pose(0.5f * i, {float(i), 0, 0}, 0, 0, 60));
    camera.startPlayback(0.0f);
    // 3.25 / 0.5 = 6.5, so one call must pass six whole segments and stop halfway between poses 6
    // and 7.
    ASSERT_TRUE(camera.updatePlayback(3.25f)); // one frame of more than three seconds
    EXPECT_EQ(camera.playbackIndex, 6u);
    EXPECT_NEAR(camera.position.x, 6.5f, 1e-4f);
}

TEST(CameraPlayback, EqualTimeStampsGiveNoNaN)
{
    // A long frame records several samples with the same time stamp.
    Camera camera = makeCamera();
    // The first two segments have zero length, where dividing by the duration would be 0 / 0. At
    // elapsed 0.5 the recorded time is 1.5, halfway from x = 6 to x = 8.
    camera.poses = {pose(1.0f, {0, 0, 0}, 0, 0, 60), pose(1.0f, {5, 0, 0}, 0, 0, 60),
        pose(1.0f, {6, 0, 0}, 0, 0, 60), pose(2.0f, {8, 0, 0}, 10, 0, 60)};
    camera.startPlayback(0.0f);
    for (float now : {0.0f, 0.5f}) {
        ASSERT_TRUE(camera.updatePlayback(now));
        EXPECT_TRUE(std::isfinite(camera.position.x));
        EXPECT_TRUE(std::isfinite(camera.yaw));
    }
    EXPECT_EQ(camera.playbackIndex, 2u);
    EXPECT_NEAR(camera.position.x, 7.0f, 1e-4f);
}

TEST(CameraPlayback, HandEditedPosesBeyondTheControlLimitsAreHeldAtThem)
{
    // Straight up or down would leave the camera without a right vector (a NaN view); a field
    // of view of 0 or 180 degrees would give an infinite projection.
    struct Case { float pitch, fov, expectedPitch, expectedFov; };
    // Pitch is held to 89 degrees either way and the field of view to 1 to 90 degrees.
    const Case cases[] = {{90.0f, 60.0f, 89.0f, 60.0f}, {-90.0f, 60.0f, -89.0f, 60.0f},
        {10.0f, 0.0f, 10.0f, 1.0f}, {10.0f, 180.0f, 10.0f, 90.0f}};
    for (const Case& c : cases) {
        Camera camera = makeCamera();
        camera.poses = {pose(0.0f, {1, 2, 3}, 45, c.pitch, c.fov), pose(1.0f, {1, 2, 3}, 45, c.pitch, c.fov)};
        camera.startPlayback(0.0f);
        // 0.5 lies between the poses and 2.0 past the end, so the limits are checked on an
        // interpolated pose and on the final one.
        for (float now : {0.5f, 2.0f}) {
            camera.updatePlayback(now);
            SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", fov " << c.fov << ", t " << now);
            expectPose(camera, {1, 2, 3}, 45, c.expectedPitch, c.expectedFov);
            const glm::mat4 view = camera.getViewMatrix();
            const glm::mat4 projection = camera.getProjectionMatrix();
            for (int column = 0; column < 4; ++column)
                for (int row = 0; row < 4; ++row) {
                    EXPECT_TRUE(std::isfinite(view[column][row]));
                    EXPECT_TRUE(std::isfinite(projection[column][row]));
                }
        }
    }
}

TEST(CameraPlayback, ClockRunningBackwardsStaysOnThePath)
{
    Camera camera = makeCamera();
    camera.poses = {pose(0.0f, {0, 0, 0}, 0, 0, 60), pose(1.0f, {10, 0, 0}, 0, 0, 60),
        pose(2.0f, {20, 0, 0}, 0, 0, 60)};
    camera.startPlayback(5.0f);
    ASSERT_TRUE(camera.updatePlayback(6.5f));
    EXPECT_EQ(camera.playbackIndex, 1u);
    // Recorded time 0.2 lies before pose 1. Extrapolating its segment would give x = 2, so the
    // fraction has to be held at 0, which gives 10.
    ASSERT_TRUE(camera.updatePlayback(5.2f)); // earlier than the reached segment
    EXPECT_EQ(camera.playbackIndex, 1u) << "the index never moves backwards";
    EXPECT_NEAR(camera.position.x, 10.0f, 1e-4f);
    ASSERT_TRUE(camera.updatePlayback(4.0f)); // earlier than playback itself
    EXPECT_GE(camera.position.x, 0.0f);
    EXPECT_LE(camera.position.x, 20.0f);
}

TEST(CameraPlayback, RealClockIndexNeverMovesBackwards)
{
    Camera camera = makeCamera();
    const int count = 25;
    // Stamps start at 100 while the clock starts near 0, and the whole path lasts 0.24 seconds.
    for (int i = 0; i < count; ++i)
        camera.poses.push_back(pose(100.0f + 0.01f * i, {float(i), 0, 0}, 0, 0, 60));
    const auto start = std::chrono::steady_clock::now();
    const auto clock = [&] {
        return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    };
    camera.startPlayback(clock());
    std::uint64_t lastIndex = 0;
    float lastX = 0.0f;
    int frames = 0;
    while (camera.updatePlayback(clock())) {
        EXPECT_GE(camera.playbackIndex, lastIndex);
        // The index names the pose that begins the current segment, so during playback it cannot
        // be the last pose, which has no successor.
        EXPECT_LT(camera.playbackIndex, static_cast<std::uint64_t>(count - 1));
        EXPECT_GE(camera.position.x, lastX - 1e-4f);
        lastIndex = camera.playbackIndex;
        lastX = camera.position.x;
        // Turns an endless loop into a failure.
        ASSERT_LT(++frames, 100000000) << "playback never reached its end";
    }
    EXPECT_FALSE(camera.playing);
    EXPECT_FLOAT_EQ(camera.position.x, float(count - 1));
}

} // namespace
