/*
 * Records camera poses to a file and checks what is on disk at each stage. New poses go to a
 * ".partial" file beside the target, and finish puts it in the target's place, so the previous
 * recording survives until then. The tests follow the order start, append, finish and cover
 * failures at each of them, with standard error captured to check the messages.
 */
#include "camera/Camera.h"
#include "camera/CameraPath.h"
#include "camera/CameraPathRecorder.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Only the time differs between poses. The other values print exactly in a few digits, so expected
// lines can be written out by hand.
CameraPose poseAt(float time)
{
    CameraPose pose;
    pose.time = time;
    pose.position = {1.5f, 2.25f, -3.0f};
    pose.yaw = 90.0f;
    pose.pitch = -15.0f;
    pose.fov = 45.0f;
    return pose;
}

const char* const previous = "1 0 0 0 90 -15 60\n2 0 0 0 90 -15 60\n";

// Members are initialised in the order declared: the folder first, then the old recording written
// into it, then the name derived from its path. That order must be kept.
class Recorder : public ::testing::Test {
public:
    TempDir dir;
    const std::string path = dir.write("recordedCameraPath.txt", previous);
    const std::string partial = path + ".partial";
};

TEST_F(Recorder, ThePreviousRecordingStaysUntilTheNewOneIsComplete)
{
    CameraPathRecorder recorder;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(recorder.start(path));
    EXPECT_TRUE(recorder.is_open());
    recorder.append(poseAt(12.5f));
    // Each pose reaches the system as it is taken, beside the previous recording.
    EXPECT_EQ(readWholeFile(partial), "12.5 1.5 2.25 -3 90 -15 45\n");
    EXPECT_EQ(readWholeFile(path), previous);
    recorder.append(poseAt(13.0f));
    EXPECT_TRUE(recorder.finish());
    EXPECT_FALSE(recorder.is_open());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(readWholeFile(path), "12.5 1.5 2.25 -3 90 -15 45\n13 1.5 2.25 -3 90 -15 45\n");
    // The partial file is gone because its content has taken over the target's name.
    EXPECT_FALSE(std::filesystem::exists(partial));
}

TEST_F(Recorder, AnEmptyRecordingReplacesThePreviousOne)
{
    CameraPathRecorder recorder;
    ASSERT_TRUE(recorder.start(path));
    // Finishing without a single pose still counts as success and leaves a file of zero bytes.
    EXPECT_TRUE(recorder.finish());
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST_F(Recorder, AFullDeviceIsReportedAtOnceAndAtTheEndAndLosesNothing)
{
    // The recording's own file lands on a device that is always full.
    std::filesystem::create_symlink("/dev/full", partial);
    CameraPathRecorder recorder;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(recorder.start(path));
    recorder.append(poseAt(1.0f));
    // The message names the final path, not the partial file being written.
    const std::string failure = "Failed to write camera path file: " + path + ": No space left on device\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), failure);
    EXPECT_TRUE(recorder.failed());

    testing::internal::CaptureStderr();
    recorder.append(poseAt(1.5f));
    recorder.append(poseAt(2.0f));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "one report while recording";

    testing::internal::CaptureStderr();
    // A recording that failed must not take the target's place; finish reports false and removes
    // the partial file.
    EXPECT_FALSE(recorder.finish());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), failure) << "and one when it stops";
    EXPECT_EQ(readWholeFile(path), previous);
    // symlink_status looks at the link itself. A plain exists would follow it to the device and be
    // true even for a leftover link.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(partial)));
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));

    // The next recording starts clean.
    testing::internal::CaptureStderr();
    // The same recorder is used again, so start has to clear the earlier failure.
    ASSERT_TRUE(recorder.start(path));
    recorder.append(poseAt(3.0f));
    EXPECT_TRUE(recorder.finish());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(readWholeFile(path), "3 1.5 2.25 -3 90 -15 45\n");
}

TEST_F(Recorder, AFolderInThePlaceOfTheFileIsReportedBeforeTheFlight)
{
    const std::string folder = dir.file("folder.txt");
    std::filesystem::create_directory(folder);
    CameraPathRecorder recorder;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(recorder.start(folder));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to create camera path file: " + folder + "\n");
    EXPECT_FALSE(recorder.is_open());
    // With no recording open, append does nothing and finish has nothing to fail on, so it returns
    // true.
    recorder.append(poseAt(1.0f));
    EXPECT_TRUE(recorder.finish());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_FALSE(std::filesystem::exists(folder + ".partial"));
}

TEST_F(Recorder, AFileThatCannotBeCreatedIsReported)
{
    // The parent folders do not exist, and start does not create them.
    const std::string nowhere = dir.file("no/such/folder/path.txt");
    CameraPathRecorder recorder;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(recorder.start(nowhere));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to create camera path file: " + nowhere + "\n");
}

TEST_F(Recorder, ARecordingOpenAtTheEndIsKept)
{
    {
        // The inner scope ends the recorder without a call to finish; its destructor has to
        // complete the file.
        CameraPathRecorder recorder;
        ASSERT_TRUE(recorder.start(path));
        recorder.append(poseAt(7.0f));
    }
    EXPECT_EQ(readWholeFile(path), "7 1.5 2.25 -3 90 -15 45\n");
    EXPECT_FALSE(std::filesystem::exists(partial));
}

TEST_F(Recorder, WhatIsRecordedReadsBack)
{
    CameraPathRecorder recorder;
    ASSERT_TRUE(recorder.start(path));
    CameraPose pose = poseAt(1234.56f);
    // Six significant digits are written, so -17.123456 comes back as -17.1235. The small second
    // value is written with an exponent, which the reader must accept.
    pose.position = {-17.123456f, 1e-5f, 250.98765f};
    pose.yaw = 725.5f;
    recorder.append(pose);
    ASSERT_TRUE(recorder.finish());
    Camera camera(1.0f, 1.0f, 0.1f, 1000.0f);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(camera.loadPath(path));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(camera.poses.size(), 1u);
    EXPECT_NEAR(camera.poses[0].position.x, -17.1235f, 1e-4f);
    // Four digits survive exactly, and a yaw beyond 360 is not wrapped.
    EXPECT_FLOAT_EQ(camera.poses[0].yaw, 725.5f);
}

} // namespace
