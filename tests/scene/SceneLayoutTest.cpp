#include "common/AtomicFile.h"
#include "scene/ObjectTransform.h"
#include "scene/SceneLayout.h"

#include "common/InputFileKinds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <sstream>

namespace {

struct LineCase {
    const char* name;
    const char* line;
    bool valid;
    const char* reason; // part of the reason for a bad line
};

const LineCase lineCases[] = {
    {"Plain", "house2 5 -83.5 30 -90 -160 0 1.5 1.5 1.5", true, ""},
    {"Exponents", "sign 8.98e0 -7.9e+01 21.08 0 1e-3 -0 0.7 0.7 0.7", true, ""},
    {"Tabs", "well\t-11.2\t-84\t24.9\t0\t0\t0\t1.5\t1.5\t1.5", true, ""},
    {"Truncated", "tower -11 -84 34 -90 -202", false, "no number for rotation z"},
    {"NameOnly", "tower", false, "no number for x"},
    {"WordForNumber", "tower -11 -84 thirty -90 -202 0 1 1 1", false, "no number for z"},
    {"NumberWithTrailingText", "tower -11 -84 34x -90 -202 0 1 1 1", false, "no number for z"},
    {"NotANumber", "tower nan -84 34 -90 -202 0 1 1 1", false, "x out of range"},
    {"Infinite", "tower -11 -84 34 -90 inf 0 1 1 1", false, "rotation y out of range"},
    {"FarAway", "tower -11 -84 1e38 -90 -202 0 1 1 1", false, "z out of range"},
    {"ZeroScale", "tower -11 -84 34 -90 -202 0 1 0 1", false, "scale y too small"},
    {"TextAfterTheScale", "tower -11 -84 34 -90 -202 0 1 1 1 1", false, "unexpected text after the scale"},
};

class LayoutLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(LayoutLine, IsReadOrRefusedWithItsReason)
{
    const LineCase& c = GetParam();
    layout::Placement placement;
    placement.name = "untouched";
    std::string reason;
    EXPECT_EQ(layout::parseLine(c.line, placement, reason), c.valid);
    if (c.valid) {
        EXPECT_NE(placement.name, "untouched");
    } else {
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_EQ(placement.name, "untouched") << "a refused line leaves the placement alone";
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, LayoutLine, ::testing::ValuesIn(lineCases),
    [](const auto& info) { return std::string(info.param.name); });

SceneObject namedObject(const std::string& name, glm::vec3 position, glm::vec3 rotation, glm::vec3 scale)
{
    SceneObject object;
    object.name = name;
    object.position = position;
    object.rotation = rotation;
    object.scale = scale;
    object.modelMatrix = composeObjectMatrix(position, scale, rotation);
    return object;
}

TEST(LayoutFile, RoundTripsEveryFloatExactly)
{
    // Values that need all nine digits, and the smallest steps away from simple ones.
    std::vector<SceneObject> saved = {
        namedObject("house1", {11.8f, -83.20000458f, 23.45f}, {-90.0f, -93.0f, 1.0f / 3.0f}, glm::vec3(1.5f)),
        namedObject("sign", {std::nextafter(8.98f, 9.0f), 1e-7f, -0.0f}, {359.99997f, 0.1f, -720.5f},
            {0.7f, std::nextafter(0.7f, 1.0f), 12345.678f}),
    };
    SceneObject unnamed = namedObject("", {1, 2, 3}, {0, 0, 0}, glm::vec3(1.0f));
    saved.push_back(unnamed);
    const std::string text = layout::layoutText(saved);

    std::vector<SceneObject> restored = {namedObject("house1", {0, 0, 0}, {0, 0, 0}, glm::vec3(1.0f)),
        namedObject("sign", {0, 0, 0}, {0, 0, 0}, glm::vec3(1.0f))};
    std::istringstream in(text);
    const layout::ApplyResult result = layout::applyLayout(in, restored);
    EXPECT_TRUE(result.problems.empty());
    EXPECT_EQ(result.applied, 2);
    for (size_t i = 0; i < restored.size(); ++i) {
        EXPECT_EQ(restored[i].position, saved[i].position) << saved[i].name;
        EXPECT_EQ(restored[i].rotation, saved[i].rotation) << saved[i].name;
        EXPECT_EQ(restored[i].scale, saved[i].scale) << saved[i].name;
        EXPECT_EQ(restored[i].modelMatrix, saved[i].modelMatrix) << saved[i].name;
    }
    EXPECT_EQ(text.find("1 2 3"), std::string::npos) << "an object without a name is not saved";
}

TEST(LayoutFile, BadLinesAreReportedByNumberAndLeaveTheirObjectAlone)
{
    std::vector<SceneObject> objects = {namedObject("well", {1, 2, 3}, {0, 0, 0}, glm::vec3(1.5f)),
        namedObject("tower", {4, 5, 6}, {-90, 0, 0}, glm::vec3(1.0f)),
        namedObject("girl", {7, 8, 9}, {0, 0, 0}, glm::vec3(1.6f))};
    const std::vector<SceneObject> before = objects;
    std::istringstream in("# comment\n"
                          "\n"
                          "well 10 20 30 0 45 0 1.5 1.5 1.5\r\n"
                          "tower 1 2 three 0 0 0 1 1 1\n"
                          "dragon 1 2 3 0 0 0 1 1 1\n"
                          "well 99 99 99 0 0 0 1 1 1\n"
                          "girl 7 8");
    const layout::ApplyResult result = layout::applyLayout(in, objects);
    EXPECT_EQ(result.applied, 1);
    ASSERT_EQ(result.problems.size(), 4u);
    EXPECT_EQ(result.problems[0].lineNumber, 4);
    EXPECT_EQ(result.problems[1].lineNumber, 5);
    EXPECT_NE(result.problems[1].reason.find("no object named dragon"), std::string::npos);
    EXPECT_EQ(result.problems[2].lineNumber, 6);
    EXPECT_EQ(result.problems[3].lineNumber, 7);
    EXPECT_EQ(result.problems[3].line, "girl 7 8");
    EXPECT_EQ(objects[0].position, glm::vec3(10, 20, 30)) << "the first line for the well holds";
    EXPECT_EQ(objects[0].rotation, glm::vec3(0, 45, 0));
    EXPECT_EQ(objects[0].modelMatrix, composeObjectMatrix({10, 20, 30}, glm::vec3(1.5f), {0, 45, 0}));
    for (size_t i = 1; i < objects.size(); ++i) {
        EXPECT_EQ(objects[i].position, before[i].position) << objects[i].name;
        EXPECT_EQ(objects[i].modelMatrix, before[i].modelMatrix) << objects[i].name;
    }
}

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNoPartialFile)
{
    TempDir dir;
    const std::string path = dir.write("layout.txt", "old contents\n");
    std::string error;
    ASSERT_TRUE(replaceFileContents(path, "new\ncontents\n", error)) << error;
    EXPECT_EQ(readWholeFile(path), "new\ncontents\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFileAsItWas)
{
    TempDir dir;
    // Where the partial file must go stands a folder: the write fails before the old file is
    // touched (a folder stops even root, unlike permissions).
    const std::string blocked = dir.write("blocked.txt", "old layout\n");
    std::filesystem::create_directory(blocked + ".partial");
    std::string error;
    EXPECT_FALSE(replaceFileContents(blocked, "new layout\n", error));
    EXPECT_NE(error, "");
    EXPECT_EQ(readWholeFile(blocked), "old layout\n");

    // The rename fails when a folder has the file's name: the partial file goes away again.
    const std::string folder = dir.file("folder.txt");
    std::filesystem::create_directory(folder);
    std::filesystem::create_directory(folder + "/inside");
    EXPECT_FALSE(replaceFileContents(folder, "new layout\n", error));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
    EXPECT_FALSE(std::filesystem::exists(folder + ".partial"));

    EXPECT_FALSE(replaceFileContents(dir.file("no/such/folder/layout.txt"), "x", error));
}

class LayoutFileKinds : public ::testing::TestWithParam<InputFileKindCase> {};

TEST_P(LayoutFileKinds, AreRefusedWithOneLineAndPlaceNothing)
{
    TempDir dir;
    const std::string path = dir.file("sceneLayout.txt");
    const std::string reason = makeInputFileOfKind(GetParam().kind, path, layout::maxFileBytes);
    std::vector<SceneObject> objects = {namedObject("well", {1, 2, 3}, {0, 0, 0}, glm::vec3(1.5f))};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(layout::restore(objects, path), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "Failed to read the scene layout from " + path + ": " + reason + "\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(objects[0].position, glm::vec3(1, 2, 3));
}

INSTANTIATE_TEST_SUITE_P(Kinds, LayoutFileKinds, ::testing::ValuesIn(inputFileKindCases), inputFileKindName);

TEST(LayoutFile, NoFileIsTheTownAsBuiltWithoutAWord)
{
    TempDir dir;
    std::vector<SceneObject> objects = {namedObject("well", {1, 2, 3}, {0, 0, 0}, glm::vec3(1.5f))};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(layout::restore(objects, dir.file("sceneLayout.txt")), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

struct BomLayoutCase {
    const char* name;
    const char* text;
    int placed;
};

const BomLayoutCase bomLayoutCases[] = {
    {"FirstLineAnObject", "\xEF\xBB\xBFwell 10 20 30 0 45 0 1.5 1.5 1.5\ntower 1 2 3 0 0 0 1 1 1\n", 2},
    {"FirstLineAComment", "\xEF\xBB\xBF# saved by an editor\r\nwell 10 20 30 0 45 0 1.5 1.5 1.5\r\n", 1},
    {"OnlyTheMark", "\xEF\xBB\xBF", 0},
};

class LayoutByteOrderMark : public ::testing::TestWithParam<BomLayoutCase> {};

TEST_P(LayoutByteOrderMark, IsSkippedAndTheFirstLineCounts)
{
    TempDir dir;
    const std::string path = dir.write("sceneLayout.txt", GetParam().text);
    std::vector<SceneObject> objects = {namedObject("well", {1, 2, 3}, {0, 0, 0}, glm::vec3(1.5f)),
        namedObject("tower", {4, 5, 6}, {-90, 0, 0}, glm::vec3(1.0f))};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(layout::restore(objects, path), GetParam().placed);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    if (GetParam().placed > 0) {
        EXPECT_EQ(objects[0].position, glm::vec3(10, 20, 30));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LayoutByteOrderMark, ::testing::ValuesIn(bomLayoutCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutFile, BadLinesBeyondTwentyAreCountedInOneLine)
{
    TempDir dir;
    std::string text;
    for (int i = 1; i <= 300; ++i)
        text += "dragon 1 2 3 0 0 0 1 1 1\n";
    text += "well 10 20 30 0 45 0 1.5 1.5 1.5\n";
    const std::string path = dir.write("sceneLayout.txt", text);
    std::vector<SceneObject> objects = {namedObject("well", {1, 2, 3}, {0, 0, 0}, glm::vec3(1.5f))};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(layout::restore(objects, path), 1);
    std::string expected;
    for (int i = 1; i <= 20; ++i)
        expected += path + ":" + std::to_string(i) + ": no object named dragon: dragon 1 2 3 0 0 0 1 1 1\n";
    expected += path + ": 280 more bad lines not reported\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Scene layout restored from " + path + ": 1 object placed\n");
}

} // namespace
