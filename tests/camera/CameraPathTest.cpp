/*
 * Checks the text form of camera paths, one pose of seven numbers per line, from a single line up
 * to a whole file. Parsing and writing are tested directly, then Camera::loadPath is run on files
 * in a temporary folder. A bad line is skipped and reported while reading goes on; a file that
 * cannot be opened leaves the camera's poses as they were. Messages on standard error are compared
 * word for word.
 */
#include "camera/Camera.h"
#include "camera/CameraPath.h"

#include "common/InputFile.h"
#include "common/InputFileKinds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// For a rejected line the values are not looked at.
struct ParseCase {
    const char* name;
    const char* line;
    bool valid;
    float values[7]; // time, x, y, z, yaw, pitch, fov
};

// The refused numbers fail for different reasons: 1e40 is beyond the largest float, about 3.4e38,
// while 1e38 fits a float but lies outside the position bound. The bound of 100000 is itself
// allowed, on both sides. Angles have no such narrow limit: 725.5 is accepted.
const ParseCase parseCases[] = {
    {"SevenNumbers", "1.5 2 3 4 90 -15 60", true, {1.5f, 2.0f, 3.0f, 4.0f, 90.0f, -15.0f, 60.0f}},
    {"AnyWhitespace", "  1.5\t2   3\t\t4 90 -15   60  ", true, {1.5f, 2.0f, 3.0f, 4.0f, 90.0f, -15.0f, 60.0f}},
    {"TrailingTextIgnored", "1 2 3 4 5 6 7 and more words", true, {1, 2, 3, 4, 5, 6, 7}},
    {"EighthNumberIgnored", "1 2 3 4 5 6 7 8", true, {1, 2, 3, 4, 5, 6, 7}},
    {"ExponentNotation", "1.5e-05 -2e3 0 1E2 725.5 -89 1", true, {1.5e-05f, -2000.0f, 0.0f, 100.0f, 725.5f, -89.0f, 1.0f}},
    {"ShortLine", "1 2 3 4 5 6", false, {}},
    {"Blank", "", false, {}},
    {"OnlySpaces", "   \t ", false, {}},
    {"WordInTheMiddle", "1 2 3 four 5 6 7", false, {}},
    {"NotANumber", "nan 2 3 4 5 6 7", false, {}},
    {"Infinity", "1 2 inf 4 5 6 7", false, {}},
    {"BeyondFloatRange", "1 2 3 4 5 6 1e40", false, {}},
    {"PositionAtTheWorldBound", "1 100000 -100000 0 5 6 7", true, {1, 100000, -100000, 0, 5, 6, 7}},
    {"PositionFarOutsideTheWorld", "1 2 1e38 4 5 6 7", false, {}},
    {"PositionJustBeyondTheBound", "1 -100001 3 4 5 6 7", false, {}},
};

class CameraPathParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CameraPathParse, ReadsSevenNumbersOrNothing)
{
    const ParseCase& c = GetParam();
    CameraPose pose;
    // Marker values that no rejected line contains in these places, so a partly written pose would
    // show.
    pose.time = -1.0f;
    pose.yaw = -2.0f;
    // Fatal on a mismatch, because the checks below depend on which way the line was judged.
    ASSERT_EQ(parseCameraPose(c.line, pose), c.valid);
    if (!c.valid) {
        EXPECT_EQ(pose.time, -1.0f) << "a rejected line leaves the pose alone";
        EXPECT_EQ(pose.yaw, -2.0f);
        return;
    }
    EXPECT_FLOAT_EQ(pose.time, c.values[0]);
    EXPECT_FLOAT_EQ(pose.position.x, c.values[1]);
    EXPECT_FLOAT_EQ(pose.position.y, c.values[2]);
    EXPECT_FLOAT_EQ(pose.position.z, c.values[3]);
    EXPECT_FLOAT_EQ(pose.yaw, c.values[4]);
    EXPECT_FLOAT_EQ(pose.pitch, c.values[5]);
    EXPECT_FLOAT_EQ(pose.fov, c.values[6]);
}

INSTANTIATE_TEST_SUITE_P(Lines, CameraPathParse, ::testing::ValuesIn(parseCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraPathFormat, SevenNumbersWithDefaultFloatFormatting)
{
    CameraPose pose;
    pose.time = 12.345678f;
    pose.position = {1.5e-05f, -3.0f, 1234567.0f};
    pose.yaw = 725.25f;
    pose.pitch = -89.0f;
    pose.fov = 59.99999f;
    std::ostringstream out;
    writeCameraPose(out, pose);
    EXPECT_EQ(out.str(), "12.3457 1.5e-05 -3 1.23457e+06 725.25 -89 60\n");
}

TEST(CameraPathFormat, WrittenLineParsesBackToSixDigits)
{
    CameraPose pose;
    pose.time = 4321.123f;
    pose.position = {-17.25f, 3.14159265f, 0.000123456f};
    pose.yaw = 1080.5f;
    pose.pitch = 12.5f;
    pose.fov = 45.0f;
    std::ostringstream out;
    writeCameraPose(out, pose);
    CameraPose back;
    // The text still ends in the newline that was written, which the parser must accept after the
    // seventh number.
    ASSERT_TRUE(parseCameraPose(out.str(), back));
    // Each tolerance follows from six digits: 4321.123 is written as 4321.12, about 0.003 off, and
    // 3.14159265 as 3.14159, under 0.000003 off. A small value keeps its digits too, so z can be
    // checked far more tightly.
    EXPECT_NEAR(back.time, pose.time, 0.01f);
    EXPECT_NEAR(back.position.y, pose.position.y, 1e-5f);
    EXPECT_NEAR(back.position.z, pose.position.z, 1e-9f);
    EXPECT_FLOAT_EQ(back.yaw, 1080.5f);
}

// Only a carriage return at the end matters; text without one, and empty text, come back
// unchanged.
TEST(CameraPathFormat, CarriageReturnIsDroppedFromLineEnds)
{
    EXPECT_EQ(withoutCarriageReturn("1 2\r"), "1 2");
    EXPECT_EQ(withoutCarriageReturn("\r"), "");
    EXPECT_EQ(withoutCarriageReturn("1 2"), "1 2");
    EXPECT_EQ(withoutCarriageReturn(""), "");
}

// When poseCount is 0, lastYaw is not checked.
struct LoadCase {
    const char* name;
    const char* fileText;
    size_t poseCount;
    const char* errors; // standard error, in order
    float lastYaw;      // yaw of the last pose read
};

// The byte order mark is a literal of its own because a hex escape takes in any hex digits that
// follow: written together, the 0 of "0.5" would become part of it. The mark is skipped only at
// the start of the file; further down it makes its line invalid. Blank lines count as bad lines
// and are reported with empty text, with the carriage return already removed.
const LoadCase loadCases[] = {
    {"OneLine", "0.5 1 2 3 90 -15 60\n", 1, "", 90.0f},
    {"NoFinalNewline", "0.5 1 2 3 90 -15 60\n1 1 2 3 91 -15 60", 2, "", 91.0f},
    {"BlankLineReportedWithEmptyText", "0.5 1 2 3 90 -15 60\n\n1 1 2 3 92 -15 60\n", 2,
        "Error reading camera pose from line: \n", 92.0f},
    {"WindowsLineEnds", "0.5 1 2 3 90 -15 60\r\n1 1 2 3 93 -15 60\r\n", 2, "", 93.0f},
    {"WindowsBlankLine", "0.5 1 2 3 90 -15 60\r\n\r\n1 1 2 3 93 -15 60\r\n", 2,
        "Error reading camera pose from line: \n", 93.0f},
    {"TrailingText", "0.5 1 2 3 90 -15 60 extra\n", 1, "", 90.0f},
    {"ShortLineSkipped", "0.5 1 2 3 90 -15 60\n1 2 3 4 5 6\n1.5 1 2 3 94 -15 60\n", 2,
        "Error reading camera pose from line: 1 2 3 4 5 6\n", 94.0f},
    {"YawBeyond360Unchanged", "0.5 1 2 3 725.5 -15 60\n1 1 2 3 -1440.25 -15 60\n", 2, "", -1440.25f},
    {"NoValidLine", "hello\nworld\n", 0,
        "Error reading camera pose from line: hello\nError reading camera pose from line: world\n", 0.0f},
    {"EmptyFile", "", 0, "", 0.0f},
    {"ByteOrderMarkSkipped", "\xEF\xBB\xBF" "0.5 1 2 3 90 -15 60\n", 1, "", 90.0f},
    {"ByteOrderMarkBeforeWindowsLines", "\xEF\xBB\xBF" "0.5 1 2 3 90 -15 60\r\n1 1 2 3 95 -15 60\r\n", 2, "", 95.0f},
    {"ByteOrderMarkOnlyAtTheStart", "0.5 1 2 3 90 -15 60\n\xEF\xBB\xBF" "1 1 2 3 95 -15 60\n", 1,
        "Error reading camera pose from line: \xEF\xBB\xBF" "1 1 2 3 95 -15 60\n", 90.0f},
    {"PoseFarOutsideTheWorldSkipped", "0.5 1 2 3 90 -15 60\n1 1e38 2 3 95 -15 60\n", 1,
        "Error reading camera pose from line: 1 1e38 2 3 95 -15 60\n", 90.0f},
};

class CameraPathLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(CameraPathLoad, ReadsEveryValidLineAndReportsTheRest)
{
    const LoadCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.write("path.txt", c.fileText);
    Camera camera(1.0f, 1.0f, 0.1f, 1000.0f);
    camera.poses.resize(5); // a previous path is replaced
    testing::internal::CaptureStderr();
    // True means the file could be read, not that it held a pose: an empty file and one with only
    // bad lines succeed too.
    EXPECT_TRUE(camera.loadPath(path));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors);
    ASSERT_EQ(camera.poses.size(), c.poseCount);
    // front and back may not be called on an empty vector. The cases with poses all begin with a
    // line of time 0.5 and z 3.
    if (c.poseCount > 0) {
        EXPECT_FLOAT_EQ(camera.poses.front().time, 0.5f);
        EXPECT_FLOAT_EQ(camera.poses.front().position.z, 3.0f);
        EXPECT_FLOAT_EQ(camera.poses.back().yaw, c.lastYaw);
    }
    EXPECT_FALSE(camera.playing) << "loading does not start playback";
}

INSTANTIATE_TEST_SUITE_P(Files, CameraPathLoad, ::testing::ValuesIn(loadCases),
    [](const auto& info) { return std::string(info.param.name); });

// The parameterised tests are registered under the prefix "Files/", so this plain suite of the
// same name does not clash with them.
TEST(CameraPathLoad, MissingFileIsReportedAndKeepsThePoses)
{
    TempDir dir;
    const std::string path = dir.file("absent.txt");
    Camera camera(1.0f, 1.0f, 0.1f, 1000.0f);
    camera.poses.resize(3);
    // The marked yaw shows that the old poses themselves were kept, not just their number.
    camera.poses[2].yaw = 42.0f;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(camera.loadPath(path));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to open camera path file: " + path + "\n");
    ASSERT_EQ(camera.poses.size(), 3u);
    EXPECT_EQ(camera.poses[2].yaw, 42.0f);
}

class CameraPathFileKinds : public ::testing::TestWithParam<InputFileKindCase> {};

TEST_P(CameraPathFileKinds, AreRefusedWithOneLineAndKeepThePoses)
{
    TempDir dir;
    const std::string path = dir.file("path.txt");
    // Puts an input of the given kind at path and returns the reason that loadPath is expected to
    // print after it. The size limit is passed in so that both sides use the same number.
    const std::string reason = makeInputFileOfKind(GetParam().kind, path, maxPathFileBytes);
    Camera camera(1.0f, 1.0f, 0.1f, 1000.0f);
    camera.poses.resize(3);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(camera.loadPath(path));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to open camera path file: " + path + ": " + reason + "\n");
    EXPECT_EQ(camera.poses.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CameraPathFileKinds, ::testing::ValuesIn(inputFileKindCases), inputFileKindName);

// Of 500 bad lines the first 20 are reported one by one and the other 480 as a single total, which
// keeps a wrong file from flooding the output. The total follows the single reports and starts
// with the file's path.
TEST(CameraPathLoad, BadLinesBeyondTwentyAreCountedInOneLine)
{
    TempDir dir;
    std::string text = "0.5 1 2 3 90 -15 60\n";
    for (int i = 1; i <= 500; ++i)
        text += "bad " + std::to_string(i) + "\n";
    // A good line after the bad ones shows that reaching the report limit does not end the
    // reading: one pose before and one after give two.
    text += "1 1 2 3 91 -15 60\n";
    const std::string path = dir.write("path.txt", text);
    Camera camera(1.0f, 1.0f, 0.1f, 1000.0f);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(camera.loadPath(path));
    std::string expected;
    for (int i = 1; i <= 20; ++i)
        expected += "Error reading camera pose from line: bad " + std::to_string(i) + "\n";
    expected += path + ": 480 more bad lines not reported\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
    EXPECT_EQ(camera.poses.size(), 2u) << "the lines after the bad ones are still read";
}

} // namespace
