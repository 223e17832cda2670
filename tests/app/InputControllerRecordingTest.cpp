/*
 * Records camera flights with the R key and checks the lines in the file, their timing, and what
 * happens on restart, failure and shutdown. Each call to frame moves the scripted clock, sends key
 * events and then runs one controller frame; time gathers in an accumulator and a line is due for
 * every half second of it. The file is opened by a relative name, so the fixture works inside a
 * temporary directory. The last test loads a recording into a second camera and plays it back.
 */
#include "app/InputController.h"

#include "InputControllerScript.h"
#include "app/ViewState.h"
#include "camera/Camera.h"
#include "camera/CameraPath.h"
#include "common/Transforms.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

const char* const pathFile = "recordedCameraPath.txt";

// A missing file gives no lines, just like an empty one, so tests that need the difference also
// ask the file system.
std::vector<std::string> fileLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class InputControllerRecording : public ::testing::Test {
public:
    // Members are already built here, so the key route can go straight to the controller. Both it
    // and frame dereference the controller, so no frame may follow a reset.
    InputControllerRecording()
    {
        camera.position = {1.5f, 2.25f, -3.0f};
        camera.fov = transforms::toRadians(45.0f);
        window.keyEvents = [this](int key, int action) { controller->onKey(key, 0, action, 0); };
        controller->processInput(nullptr, 0.0f);
    }

    void frame(std::initializer_list<int> keys, float deltaTime)
    {
        // The clock moves before the controller runs, so a sample is stamped with the end of its
        // frame.
        window.clock += deltaTime;
        window.hold(keys);
        controller->processInput(nullptr, deltaTime);
    }

    // Declared first and so destroyed last: the controller closes its file before the old working
    // directory returns and the temporary one goes away.
    InsideTempDir workingDirectory;
    StreamCapture out {std::cout};
    StreamCapture err {std::cerr};
    Camera camera {1.0471973f, 1.0f, 0.1f, 1000.0f};
    ScriptedWindow window;
    ViewState view;
    std::unique_ptr<InputController> controller = std::make_unique<InputController>(&camera, &view, window.port());
};

TEST_F(InputControllerRecording, RTwiceWithinHalfASecondWritesAnEmptyFile)
{
    frame({GLFW_KEY_R}, 0.2f);
    EXPECT_TRUE(controller->recording);
    EXPECT_TRUE(controller->pathOut.is_open());
    frame({}, 0.2f);
    // The starting frame and the empty one add up to 0.4 s. The frame that stops the recording is
    // not counted, or 0.6 s would have written a line.
    frame({GLFW_KEY_R}, 0.2f);
    EXPECT_FALSE(controller->recording);
    EXPECT_FALSE(controller->pathOut.is_open());
    EXPECT_EQ(out.str(), "Camera path recording started.\nCamera path recording stopped.\n");
    EXPECT_EQ(err.str(), "");
    ASSERT_TRUE(std::filesystem::exists(pathFile));
    EXPECT_EQ(std::filesystem::file_size(pathFile), 0u);
}

TEST_F(InputControllerRecording, ALongFrameWritesSeveralLines)
{
    window.clock = 12.0f;
    frame({GLFW_KEY_R}, 0.5f); // the frame that starts the recording already counts
    frame({}, 1.25f);
    frame({GLFW_KEY_R}, 0.0f);
    // 0.5 s, then 1.25 s: three samples are due, 0.25 s remain. Fov 45 degrees, pose unchanged.
    EXPECT_EQ(fileLines(pathFile), (std::vector<std::string> {"12.5 1.5 2.25 -3 90 -15 45",
                                       "13.75 1.5 2.25 -3 90 -15 45", "13.75 1.5 2.25 -3 90 -15 45"}));
}

TEST_F(InputControllerRecording, ShortFramesWriteOneLinePerHalfSecond)
{
    frame({GLFW_KEY_R}, 0.25f);
    // 0.25 s from the start plus 6 x 0.25 s is 1.75 s: lines at 0.5, 1.0 and 1.5, with 0.25 s left
    // over. The stopping frame would make a fourth if it counted.
    for (int i = 0; i < 6; ++i)
        frame({}, 0.25f);
    EXPECT_EQ(controller->sampleAccumulator, 0.25f);
    frame({GLFW_KEY_R}, 0.25f);
    const std::vector<std::string> lines = fileLines(pathFile);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "0.5 1.5 2.25 -3 90 -15 45");
    EXPECT_EQ(lines[2], "1.5 1.5 2.25 -3 90 -15 45");
}

// A new recording replaces the last one only once R stops it: until then the file still holds
// the previous flight, which the viewer plays at its next start.
TEST_F(InputControllerRecording, StartingAgainReplacesTheFileWhenStoppedAndResetsTheAccumulator)
{
    // 2.0 s gives four lines, and the next frame leaves 0.3 s unused, which must not leak into the
    // next recording.
    frame({GLFW_KEY_R}, 2.0f);
    frame({}, 0.3f);
    frame({GLFW_KEY_R}, 0.0f);
    ASSERT_EQ(fileLines(pathFile).size(), 4u);
    // An R-free frame lets the key come up, so that the next R is a new press.
    frame({}, 0.0f);
    frame({GLFW_KEY_R}, 0.0f);
    EXPECT_EQ(controller->sampleAccumulator, 0.0f);
    EXPECT_EQ(fileLines(pathFile).size(), 4u) << "the previous recording stays while recording";
    frame({}, 0.0f);
    frame({GLFW_KEY_R}, 0.0f);
    EXPECT_EQ(std::filesystem::file_size(pathFile), 0u) << "an empty recording replaces it once stopped";
    frame({}, 0.0f);
    frame({GLFW_KEY_R}, 0.0f);
    // Exactly half a second is enough for a line.
    frame({}, 0.5f);
    frame({GLFW_KEY_R}, 0.0f);
    EXPECT_EQ(fileLines(pathFile).size(), 1u);
}

TEST_F(InputControllerRecording, UncreatableFileIsReportedAndNothingIsWritten)
{
    // A directory in the way of the file.
    std::filesystem::create_directory(pathFile);
    frame({GLFW_KEY_R}, 0.0f);
    // The recording state goes on even though no file could be opened, so the next R still stops
    // it and prints the usual message.
    EXPECT_TRUE(controller->recording);
    EXPECT_FALSE(controller->pathOut.is_open());
    EXPECT_EQ(out.str(), "Camera path recording started.\n");
    EXPECT_EQ(err.str(), "Failed to create camera path file: recordedCameraPath.txt\n");
    frame({}, 2.0f);
    frame({GLFW_KEY_R}, 0.0f);
    EXPECT_FALSE(controller->recording);
    EXPECT_EQ(out.str(), "Camera path recording started.\nCamera path recording stopped.\n");
    EXPECT_TRUE(std::filesystem::is_directory(pathFile));

    // Once the way is clear, the next recording works.
    std::filesystem::remove(pathFile);
    err.clear();
    frame({}, 0.0f);
    frame({GLFW_KEY_R}, 0.5f);
    EXPECT_TRUE(controller->pathOut.is_open());
    EXPECT_EQ(err.str(), "");
}

TEST_F(InputControllerRecording, ShutdownWhileRecordingKeepsTheSamples)
{
    frame({GLFW_KEY_R}, 1.0f);
    // Destroying the controller has to finish the file as a second R would; 1.0 s makes two lines.
    controller.reset();
    EXPECT_EQ(fileLines(pathFile).size(), 2u);
}

TEST_F(InputControllerRecording, NonFiniteFrameTimeRecordsNothing)
{
    frame({GLFW_KEY_R}, 0.25f);
    // Taking half seconds off an infinite sum would never end, and a NaN would stay in the
    // accumulator for good, so both must leave the 0.25 s untouched.
    controller->recordSamples(std::numeric_limits<float>::infinity());
    controller->recordSamples(std::nanf(""));
    EXPECT_EQ(controller->sampleAccumulator, 0.25f);
    frame({GLFW_KEY_R}, 0.0f);
    EXPECT_EQ(fileLines(pathFile).size(), 0u);
}

TEST_F(InputControllerRecording, RecordingDuringPlaybackRecordsThePlayedBackCamera)
{
    CameraPose a;
    a.time = 0.0f;
    a.position = {0, 10, 0};
    a.fov = 30.0f;
    CameraPose b = a;
    b.time = 10.0f;
    b.position = {100, 10, 0};
    // The flight covers 100 units in 10 s, so x grows by 10 per second. At clock 51 the line still
    // shows x = 5, the pose reached at 50.5.
    camera.poses = {a, b};
    window.clock = 50.0f;
    frame({GLFW_KEY_F1}, 0.0f);
    ASSERT_TRUE(camera.playing);
    frame({GLFW_KEY_R}, 0.0f);
    frame({}, 0.5f);
    frame({}, 0.5f);
    frame({GLFW_KEY_R}, 0.0f);
    // Samples are written before the frame's playback step: they hold the previous frame's pose.
    EXPECT_EQ(fileLines(pathFile), (std::vector<std::string> {"50.5 0 10 0 0 0 30", "51 5 10 0 0 0 30"}));
}

TEST_F(InputControllerRecording, RecordLoadAndPlayBackReproduceThePosesToSixDigits)
{
    // A scripted flight: the pose changes every frame and yaw goes beyond 360.
    std::vector<CameraPose> expected;
    window.clock = 1234.5f;
    frame({GLFW_KEY_R}, 0.0f);
    for (int i = 1; i <= 40; ++i) {
        camera.position = {-17.123456f + 0.731f * i, 3.3333333f * i, 250.98765f - 1.7f * i};
        camera.yaw = 350.123f + 1.37f * i;
        camera.pitch = -40.0f + 0.9f * i;
        camera.fov = transforms::toRadians(60.0f - 0.55f * i);
        const float before = controller->sampleAccumulator;
        frame({}, 0.1f);
        // A frame of 0.1 s can complete at most one half second, so a drop in the accumulator
        // means that exactly one line was written with the pose set above.
        if (controller->sampleAccumulator < before) {
            CameraPose sample;
            sample.time = window.clock;
            sample.position = camera.position;
            sample.yaw = camera.yaw;
            sample.pitch = camera.pitch;
            sample.fov = transforms::toDegrees(camera.fov);
            expected.push_back(sample);
        }
    }
    frame({GLFW_KEY_R}, 0.0f);
    // 40 frames of 0.1 s make about eight samples; rounding in the float sums may cost one.
    ASSERT_GE(expected.size(), 7u);

    Camera player(1.0f, 1.0f, 0.1f, 1000.0f);
    ASSERT_TRUE(player.loadPath(pathFile));
    ASSERT_EQ(player.poses.size(), expected.size());
    // Rounding to six significant digits moves a value by at most 5e-6 of its size. A time near
    // 1235 is written to 0.01, so it may be off by 0.005, within the bound of about 0.006.
    const auto sixDigits = [](float actual, float wanted) {
        return std::fabs(actual - wanted) <= 5e-6f * std::fabs(wanted) + 1e-30f;
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        const CameraPose& got = player.poses[i];
        const CameraPose& want = expected[i];
        EXPECT_TRUE(sixDigits(got.time, want.time)) << i << ": " << got.time << " vs " << want.time;
        EXPECT_TRUE(sixDigits(got.position.x, want.position.x)) << i;
        EXPECT_TRUE(sixDigits(got.position.y, want.position.y)) << i;
        EXPECT_TRUE(sixDigits(got.position.z, want.position.z)) << i;
        EXPECT_TRUE(sixDigits(got.yaw, want.yaw)) << i;
        EXPECT_TRUE(sixDigits(got.pitch, want.pitch)) << i;
        EXPECT_TRUE(sixDigits(got.fov, want.fov)) << i;
    }

    // Played back from a different clock, each sample's moment shows that sample.
    player.startPlayback(3.0f);
    // The last sample is left out because playback ends there; the checks after the loop cover it.
    for (size_t i = 0; i + 1 < expected.size(); ++i) {
        ASSERT_TRUE(player.updatePlayback(3.0f + (player.poses[i].time - player.poses[0].time)));
        EXPECT_NEAR(player.position.x, expected[i].position.x, 2e-4f) << i;
        EXPECT_NEAR(player.yaw, expected[i].yaw, 2e-3f) << i;
        EXPECT_NEAR(player.fov, transforms::toRadians(expected[i].fov), 1e-5f) << i;
    }
    // Far past the end, playback reports that it is over and the camera rests on the final pose.
    EXPECT_FALSE(player.updatePlayback(1000.0f));
    EXPECT_TRUE(sixDigits(player.position.z, expected.back().position.z));
}

} // namespace
