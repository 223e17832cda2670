/*
 * Tests how scene objects become layout text, how that text is read back onto objects, and how
 * layouts and whole files are written to and restored from disk. Objects go out through layoutText
 * or save; applyLayout or restore then matches plain lines to existing objects by name, and
 * returns "+model" lines as kept models for the caller to load. Tables of cases drive the
 * single-line parsers, and the larger tests check complete round trips, bad lines and refused
 * files. Tests that touch the disk work in their own TempDir. Console messages are compared
 * through gtest's captures, and a captured stream has to be fetched before the same stream can be
 * captured again.
 */
#include "common/AtomicFile.h"
#include "common/InputFile.h"
#include "scene/ObjectTransform.h"
#include "scene/SceneLayout.h"

#include "common/InputFileKinds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <sstream>

namespace {

// One input line for parseLine. The reason is compared only when valid is false, so valid cases
// leave it empty.
struct LineCase {
    const char* name;
    const char* line;
    bool valid;
    const char* reason; // part of the reason for a bad line
};

// The expected reasons separate two stages. Text that is not wholly a number gives "no number for
// ...", so 34x is refused although it starts with 34. Text that does convert is then checked for
// range: nan, inf and 1e38 all get past the first stage and end as "out of range".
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

// Runs one table line through parseLine and checks both outcomes: a valid line replaces the
// placement's name, a refused one gives a reason and changes nothing the test can see.
TEST_P(LayoutLine, IsReadOrRefusedWithItsReason)
{
    const LineCase& c = GetParam();
    layout::Placement placement;
    // A marker no table line uses as a name, so the checks below can tell whether parseLine wrote
    // to the placement.
    placement.name = "untouched";
    std::string reason;
    EXPECT_EQ(layout::parseLine(c.line, placement, reason), c.valid);
    if (c.valid) {
        EXPECT_NE(placement.name, "untouched");
    } else {
        // Searches for a part of the reason, so a case holds even if the parser puts more words
        // around it. The full reason is printed on failure.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_EQ(placement.name, "untouched") << "a refused line leaves the placement alone";
    }
}

// The case name becomes the end of the gtest name, so it must be unique in its table and made only
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, LayoutLine, ::testing::ValuesIn(lineCases),
    [](const auto& info) { return std::string(info.param.name); });

// Builds an object whose matrix agrees with its position, rotation and scale, so matrices can
// later be compared with ==. composeObjectMatrix takes the scale before the rotation, the other
// way round from this function's own parameters; both are vec3, so the compiler would not notice a
// swap.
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

// Writes objects to text, applies the text to objects of the same names at other places, and
// demands exact equality. Printing fewer than nine significant digits could merge neighbouring
// floats: nextafter(0.7f, 1.0f) would come back as 0.7f.
TEST(LayoutFile, RoundTripsEveryFloatExactly)
{
    // Values that need all nine digits, and the smallest steps away from simple ones.
    std::vector<SceneObject> saved = {
        namedObject("house1", {11.8f, -83.20000458f, 23.45f}, {-90.0f, -93.0f, 1.0f / 3.0f}, glm::vec3(1.5f)),
        namedObject("sign", {std::nextafter(8.98f, 9.0f), 1e-7f, -0.0f}, {359.99997f, 0.1f, -720.5f},
            {0.7f, std::nextafter(0.7f, 1.0f), 12345.678f}),
    };
    // Stands last in saved so that the two named objects keep the same indexes in saved and
    // restored, which the comparison loop relies on.
    SceneObject unnamed = namedObject("", {1, 2, 3}, {0, 0, 0}, glm::vec3(1.0f));
    saved.push_back(unnamed);
    const std::string text = layout::layoutText(saved);

    // The targets start with zero position and rotation and a scale of 1, so a value that was not
    // restored shows up as a difference.
    std::vector<SceneObject> restored = {namedObject("house1", {0, 0, 0}, {0, 0, 0}, glm::vec3(1.0f)),
        namedObject("sign", {0, 0, 0}, {0, 0, 0}, glm::vec3(1.0f))};
    std::istringstream in(text);
    const layout::ApplyResult result = layout::applyLayout(in, restored);
    EXPECT_TRUE(result.problems.empty());
    // Two of the three saved objects count, since the one without a name has no line to apply.
    EXPECT_EQ(result.applied, 2);
    for (size_t i = 0; i < restored.size(); ++i) {
        EXPECT_EQ(restored[i].position, saved[i].position) << saved[i].name;
        EXPECT_EQ(restored[i].rotation, saved[i].rotation) << saved[i].name;
        EXPECT_EQ(restored[i].scale, saved[i].scale) << saved[i].name;
        // Exact comparison works here because both matrices come from the same function; if the
        // three vectors match to the last bit, so must the result.
        EXPECT_EQ(restored[i].modelMatrix, saved[i].modelMatrix) << saved[i].name;
    }
    // Position 1, 2, 3 belongs to the unnamed object alone, so finding it in the text would mean
    // that its line had been written.
    EXPECT_EQ(text.find("1 2 3"), std::string::npos) << "an object without a name is not saved";
}

TEST(LayoutFile, BadLinesAreReportedByNumberAndLeaveTheirObjectAlone)
{
    std::vector<SceneObject> objects = {namedObject("well", {1, 2, 3}, {0, 0, 0}, glm::vec3(1.5f)),
        namedObject("tower", {4, 5, 6}, {-90, 0, 0}, glm::vec3(1.0f)),
        namedObject("girl", {7, 8, 9}, {0, 0, 0}, glm::vec3(1.6f))};
    // A copy from before the layout is applied, against which the objects with refused lines are
    // compared.
    const std::vector<SceneObject> before = objects;
    // The well line ends in \r\n and must still be accepted, and the last line has no line break
    // at all but is read and reported like the others.
    std::istringstream in("# comment\n"
                          "\n"
                          "well 10 20 30 0 45 0 1.5 1.5 1.5\r\n"
                          "tower 1 2 three 0 0 0 1 1 1\n"
                          "dragon 1 2 3 0 0 0 1 1 1\n"
                          "well 99 99 99 0 0 0 1 1 1\n"
                          "girl 7 8");
    const layout::ApplyResult result = layout::applyLayout(in, objects);
    EXPECT_EQ(result.applied, 1);
    // ASSERT rather than EXPECT, because the checks below index into problems and would read past
    // its end if there were fewer.
    ASSERT_EQ(result.problems.size(), 4u);
    EXPECT_EQ(result.problems[0].lineNumber, 4);
    EXPECT_EQ(result.problems[1].lineNumber, 5);
    EXPECT_NE(result.problems[1].reason.find("no object named dragon"), std::string::npos);
    EXPECT_EQ(result.problems[2].lineNumber, 6);
    EXPECT_EQ(result.problems[3].lineNumber, 7);
    // The problem carries the offending line itself, so a report can show it without reading the
    // file again.
    EXPECT_EQ(result.problems[3].line, "girl 7 8");
    EXPECT_EQ(objects[0].position, glm::vec3(10, 20, 30)) << "the first line for the well holds";
    EXPECT_EQ(objects[0].rotation, glm::vec3(0, 45, 0));
    // Applying a line must also rebuild the matrix. The old one was built for position 1, 2, 3,
    // and the object would still be drawn there if only the vectors changed.
    EXPECT_EQ(objects[0].modelMatrix, composeObjectMatrix({10, 20, 30}, glm::vec3(1.5f), {0, 45, 0}));
    // Starts at 1 because the well at index 0 was moved by its valid line; tower and girl must be
    // as they were.
    for (size_t i = 1; i < objects.size(); ++i) {
        EXPECT_EQ(objects[i].position, before[i].position) << objects[i].name;
        EXPECT_EQ(objects[i].modelMatrix, before[i].modelMatrix) << objects[i].name;
    }
}

// On success the target holds exactly the new bytes, and the ".partial" file next to it, where the
// new contents are first written, is gone.
TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNoPartialFile)
{
    TempDir dir;
    const std::string path = dir.write("layout.txt", "old contents\n");
    std::string error;
    ASSERT_TRUE(replaceFileContents(path, "new\ncontents\n", error)) << error;
    EXPECT_EQ(readWholeFile(path), "new\ncontents\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
}

// Goes through three ways to fail: the partial file cannot be created, the final rename is
// refused, and the parent folder does not exist. Each must return false, and whatever stood at the
// target must survive.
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
    // Something inside the folder makes it possible to check afterwards that the failed call
    // neither removed nor emptied it.
    std::filesystem::create_directory(folder + "/inside");
    EXPECT_FALSE(replaceFileContents(folder, "new layout\n", error));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
    // This failure comes after the partial file was written, so the function has to delete it
    // itself before it returns.
    EXPECT_FALSE(std::filesystem::exists(folder + ".partial"));

    // Missing parent folders are not created on the way; the call simply fails.
    EXPECT_FALSE(replaceFileContents(dir.file("no/such/folder/layout.txt"), "x", error));
}

class LayoutFileKinds : public ::testing::TestWithParam<InputFileKindCase> {};

// For every kind of unreadable input in the shared table, restore must place nothing, leave the
// objects alone and print exactly one line to stderr.
TEST_P(LayoutFileKinds, AreRefusedWithOneLineAndPlaceNothing)
{
    TempDir dir;
    const std::string path = dir.file("sceneLayout.txt");
    // The helper puts the bad input at path and returns the reason text expected for it. It is
    // given the layout's own size limit, so an input meant to be too large is measured against the
    // limit that applies here.
    const std::string reason = makeInputFileOfKind(GetParam().kind, path, layout::maxFileBytes);
    std::vector<SceneObject> objects = {namedObject("well", {1, 2, 3}, {0, 0, 0}, glm::vec3(1.5f))};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(layout::restore(objects, path).placed, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "Failed to read the scene layout from " + path + ": " + reason + "\n");
    // The "restored" message goes to stdout, so an empty stdout shows that no success was claimed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(objects[0].position, glm::vec3(1, 2, 3));
}

// The next save keeps what was refused beside the new layout, said in one line, instead of
// writing over it.
TEST_P(LayoutFileKinds, AreSetAsideByTheNextSave)
{
    TempDir dir;
    const std::string path = dir.file("sceneLayout.txt");
    makeInputFileOfKind(GetParam().kind, path, layout::maxFileBytes);
    // Taken before the save, while the input is still in its place. symlink_status does not follow
    // links, so a link is recorded as a link and not as what it points to.
    const std::filesystem::file_type kind = std::filesystem::symlink_status(path).type();
    std::vector<SceneObject> objects = {namedObject("well", {1, 2, 3}, {0, 0, 0}, glm::vec3(1.5f))};
    testing::internal::CaptureStderr();
    const layout::RestoreResult restored = layout::restore(objects, path);
    // Only ends the capture; the message itself is compared in the test above.
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(restored.refused);

    testing::internal::CaptureStdout();
    // The refused flag from restore has to be handed on to save, which is how save learns that the
    // file at path must be moved aside first. The empty braces mean that there are no extra kept
    // lines to write.
    EXPECT_TRUE(layout::save(objects, path, {}, restored.refused));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "The layout refused at start is kept as " + path + ".refused\nScene layout saved to " + path + "\n");
    // The same type under the new name shows that the input itself was moved, not replaced by a
    // copy of its contents.
    EXPECT_EQ(std::filesystem::symlink_status(path + ".refused").type(), kind);
    EXPECT_EQ(readWholeFile(path), layout::layoutText(objects));
}

INSTANTIATE_TEST_SUITE_P(Kinds, LayoutFileKinds, ::testing::ValuesIn(inputFileKindCases), inputFileKindName);

// A missing file is an ordinary first start and no error: nothing is placed, nothing is kept, and
// neither stream gets a message.
TEST(LayoutFile, NoFileIsTheTownAsBuiltWithoutAWord)
{
    TempDir dir;
    std::vector<SceneObject> objects = {namedObject("well", {1, 2, 3}, {0, 0, 0}, glm::vec3(1.5f))};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const layout::RestoreResult restored = layout::restore(objects, dir.file("sceneLayout.txt"));
    EXPECT_EQ(restored.placed, 0);
    EXPECT_TRUE(restored.keptModels.empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// placed is the number of objects restore must report for the text.
struct BomLayoutCase {
    const char* name;
    const char* text;
    int placed;
};

// The texts start with the three bytes of the UTF-8 byte order mark. A C++ hex escape takes in
// every hex digit that follows, so the first character after \xBF must not be one: "well" and "#"
// are fine, while a name such as "box" would need a split string literal.
const BomLayoutCase bomLayoutCases[] = {
    {"FirstLineAnObject", "\xEF\xBB\xBFwell 10 20 30 0 45 0 1.5 1.5 1.5\ntower 1 2 3 0 0 0 1 1 1\n", 2},
    {"FirstLineAComment", "\xEF\xBB\xBF# saved by an editor\r\nwell 10 20 30 0 45 0 1.5 1.5 1.5\r\n", 1},
    {"OnlyTheMark", "\xEF\xBB\xBF", 0},
};

class LayoutByteOrderMark : public ::testing::TestWithParam<BomLayoutCase> {};

// If the mark were left in the text, it would become part of the first word: the first line would
// name an unknown object, or a comment would no longer start with "#". Either would show up on
// stderr.
TEST_P(LayoutByteOrderMark, IsSkippedAndTheFirstLineCounts)
{
    TempDir dir;
    const std::string path = dir.write("sceneLayout.txt", GetParam().text);
    std::vector<SceneObject> objects = {namedObject("well", {1, 2, 3}, {0, 0, 0}, glm::vec3(1.5f)),
        namedObject("tower", {4, 5, 6}, {-90, 0, 0}, glm::vec3(1.0f))};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(layout::restore(objects, path).placed, GetParam().placed);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // A file with nothing but the mark places no object, so the well has not moved in that case.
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
    EXPECT_EQ(layout::restore(objects, path).placed, 1);
    // Built as one string and compared whole, so the order of the messages and the absence of
    // further ones are checked too.
    std::string expected;
    for (int i = 1; i <= 20; ++i)
        expected += path + ":" + std::to_string(i) + ": no object named dragon: dragon 1 2 3 0 0 0 1 1 1\n";
    expected += path + ": 280 more bad lines not reported\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
    // Also pins the singular: one placed object is "1 object", where two are "2 objects".
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Scene layout restored from " + path + ": 1 object placed\n");
}

// The user's objects, kept on "+model" lines.

struct KeptLineCase {
    // Used as the end of the gtest name.
    const char* name;
    const char* line;
    const char* path;   // read when valid
    const char* object; // read when valid
    // A null pointer marks a valid line; there is no separate flag as in LineCase.
    const char* reason; // part of the reason, when refused
};

const KeptLineCase keptLineCases[] = {
    {"Plain", "+model \"duck.dae\" \"duck\" 1 2 3 0 90 0 1 1 1", "duck.dae", "duck", nullptr},
    {"SpacesAndTabsInside", "+model\t\"my models/old  house.obj\"\t\"old house\"\t1 2 3 0 0 0 1 1 1",
        "my models/old  house.obj", "old house", nullptr},
    {"Indented", "   +model \"/abs/a.obj\" \"a\" 1 2 3 0 0 0 1 1 1", "/abs/a.obj", "a", nullptr},
    {"Escapes", R"(+model "say \"hi\"\\x\nz.obj" "b\\" 1 2 3 0 0 0 1 1 1)", "say \"hi\"\\x\nz.obj", "b\\", nullptr},
    {"NumbersLikeTownLines", "+model \"a.obj\" \"a\" 8.98e0 -7.9e+01 21.08 0 1e-3 -0 0.7 0.7 0.7", "a.obj", "a",
        nullptr},
    {"KeywordOnly", "+model", "", "", "no file path in double quotes"},
    {"PathWithoutQuotes", "+model duck.dae \"duck\" 1 2 3 0 0 0 1 1 1", "", "", "no file path in double quotes"},
    {"NameWithoutQuotes", "+model \"duck.dae\" duck 1 2 3 0 0 0 1 1 1", "", "", "no object name in double quotes"},
    {"NoName", "+model \"duck.dae\"", "", "", "no object name in double quotes"},
    {"PathNeverClosed", "+model \"duck.dae 1 2 3 0 0 0 1 1 1", "", "", "no closing quote after the file path"},
    {"NameNeverClosed", "+model \"duck.dae\" \"duck 1 2 3", "", "", "no closing quote after the object name"},
    {"BackslashAtTheEnd", "+model \"duck.dae\\", "", "", "no closing quote after the file path"},
    {"EscapedClosingQuote", "+model \"duck.dae\\\" \"duck\" 1 2 3 0 0 0 1 1 1", "", "",
        "text right after the closing quote of the file path"},
    {"UnknownEscape", R"(+model "C:\models\duck.dae" "duck" 1 2 3 0 0 0 1 1 1)", "", "",
        "unknown escape \\m in the file path"},
    {"TextAgainstTheQuote", "+model \"duck.dae\"\"duck\" 1 2 3 0 0 0 1 1 1", "", "",
        "text right after the closing quote of the file path"},
    {"EmptyPath", "+model \"\" \"duck\" 1 2 3 0 0 0 1 1 1", "", "", "empty file path"},
    {"EmptyName", "+model \"duck.dae\" \"\" 1 2 3 0 0 0 1 1 1", "", "", "empty object name"},
    {"Truncated", "+model \"duck.dae\" \"duck\" 1 2", "", "", "no number for z"},
    {"FarAway", "+model \"duck.dae\" \"duck\" 1 2 3 0 0 0 1 1e38 1", "", "", "scale y out of range"},
    {"ZeroScale", "+model \"duck.dae\" \"duck\" 1 2 3 0 0 0 0 1 1", "", "", "scale x too small"},
    {"NotANumber", "+model \"duck.dae\" \"duck\" 1 nan 3 0 0 0 1 1 1", "", "", "y out of range"},
    {"TextAfterTheScale", "+model \"duck.dae\" \"duck\" 1 2 3 0 0 0 1 1 1 \"x\"", "", "",
        "unexpected text after the scale"},
};

class KeptLine : public ::testing::TestWithParam<KeptLineCase> {};

// Like the test for plain lines, but parseKeptLine has two outputs, the path and the placement,
// and a refusal must leave both alone. That includes lines whose path was fine and whose fault
// comes later, such as a missing number.
TEST_P(KeptLine, IsReadOrRefusedWithItsReason)
{
    const KeptLineCase& c = GetParam();
    std::string path = "untouched";
    layout::Placement placement;
    placement.name = "untouched";
    std::string reason;
    // Derived from the table so that a case cannot claim to be valid and carry a reason at once.
    const bool valid = c.reason == nullptr;
    EXPECT_EQ(layout::parseKeptLine(c.line, path, placement, reason), valid) << reason;
    if (valid) {
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(placement.name, c.object);
    } else {
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_EQ(path, "untouched") << "a refused line leaves the path alone";
        EXPECT_EQ(placement.name, "untouched");
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, KeptLine, ::testing::ValuesIn(keptLineCases),
    [](const auto& info) { return std::string(info.param.name); });

// Holds std::string because path and object are the real, unescaped texts that go into
// formatKeptLine and must come out of parseKeptLine.
struct QuotingCase {
    const char* name;
    std::string path;
    std::string object;
};

// Each text holds something that quoting could damage. EscapeLookalikes has a real backslash
// followed by the letter n: it must be written as \\n, because a bare \n would be read back as a
// line break. Spaces at either end belong to the name and may not be trimmed.
const QuotingCase quotingCases[] = {
    {"Plain", "models/duck.dae", "duck"},
    {"Spaces", "/home/me/my models/old  house.obj", "old house"},
    {"LeadingAndTrailingSpaces", " a.obj ", " a "},
    {"Quotes", "say \"cheese\".obj", "\"quoted\""},
    {"Backslashes", "a\\b\\\\c\\", "\\"},
    {"BackslashBeforeQuote", "a\\\"b.obj", "x\\\""},
    {"LineBreakAndTab", "two\nlines\tand tab.obj", "a\nb"},
    {"EscapeLookalikes", "a\\n.obj", "\\n"},
    {"Utf8", "modèles/maison ünd 家.obj", "maison"},
    {"LooksLikeAKeptLine", "+model \"x\" \"y\"", "+model"},
};

class KeptLineQuoting : public ::testing::TestWithParam<QuotingCase> {};

// Formats a placement, parses the line again and compares everything, so formatKeptLine and
// parseKeptLine have to agree on escapes and on number precision. A change to one needs the
// matching change to the other.
TEST_P(KeptLineQuoting, RoundTripsExactlyOnOneLine)
{
    layout::Placement placement;
    placement.name = GetParam().object;
    placement.position = {1.0f / 3.0f, -83.20000458f, 1e-7f};
    placement.rotation = {359.99997f, -0.0f, 90.0f};
    placement.scale = {0.7f, std::nextafter(0.7f, 1.0f), 12345.678f};
    const std::string line = layout::formatKeptLine(GetParam().path, placement);
    // Layouts are read line by line, so a raw line break in a path or name would cut one entry
    // into two broken ones.
    EXPECT_EQ(line.find('\n'), std::string::npos) << "a line break stays inside its line";
    std::string path;
    layout::Placement read;
    std::string reason;
    ASSERT_TRUE(layout::parseKeptLine(line, path, read, reason)) << reason << ": " << line;
    EXPECT_EQ(path, GetParam().path);
    EXPECT_EQ(read.name, GetParam().object);
    EXPECT_EQ(read.position, placement.position);
    EXPECT_EQ(read.rotation, placement.rotation);
    EXPECT_EQ(read.scale, placement.scale);
}

INSTANTIATE_TEST_SUITE_P(Texts, KeptLineQuoting, ::testing::ValuesIn(quotingCases),
    [](const auto& info) { return std::string(info.param.name); });

struct LayoutPathCase {
    const char* name;
    const char* source;
    const char* workingDirectory;
    // The path as it must appear in the layout file.
    const char* written;
};

// "Inside" goes by whole folder names and not by leading characters: /home/me/townhall is outside
// /home/me/town. Dots are resolved before that is decided, so ../other/a.obj seen from
// /home/me/town becomes /home/me/other/a.obj. Without a working directory the path stays as given.
const LayoutPathCase layoutPathCases[] = {
    {"RelativeInside", "models/duck.dae", "/home/me/town", "models/duck.dae"},
    {"AbsoluteInside", "/home/me/town/my models/duck.dae", "/home/me/town", "my models/duck.dae"},
    {"WorkingDirectoryWithSlash", "/home/me/town/a.obj", "/home/me/town/", "a.obj"},
    {"DotsThatStayInside", "./models/../a.obj", "/home/me/town", "a.obj"},
    {"AbsoluteOutside", "/usr/share/models/box.obj", "/home/me/town", "/usr/share/models/box.obj"},
    {"RelativeOutside", "../other/a.obj", "/home/me/town", "/home/me/other/a.obj"},
    {"SiblingWithTheSameStart", "/home/me/townhall/a.obj", "/home/me/town", "/home/me/townhall/a.obj"},
    {"AbsoluteWithDotsOutside", "/home/me/town/../a.obj", "/home/me/town", "/home/me/a.obj"},
    {"WorkingDirectoryIsRoot", "/srv/a.obj", "/", "srv/a.obj"},
    {"NoWorkingDirectory", "models/a.obj", "", "models/a.obj"},
};

class KeptLinePath : public ::testing::TestWithParam<LayoutPathCase> {};

// Relative paths let a folder be moved together with its layout and models; outside the working
// directory only an absolute path still finds the file after such a move.
TEST_P(KeptLinePath, IsRelativeInsideTheWorkingDirectoryElseAbsolute)
{
    EXPECT_EQ(layout::layoutPath(GetParam().source, GetParam().workingDirectory), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Paths, KeptLinePath, ::testing::ValuesIn(layoutPathCases),
    [](const auto& info) { return std::string(info.param.name); });

// A source path is what sets an object from a file apart from a town object: layoutText writes it
// as a "+model" line instead of a plain one.
SceneObject addedObject(const std::string& name, const std::string& sourcePath, glm::vec3 position)
{
    SceneObject object = namedObject(name, position, {0.0f, 33.3f, 0.0f}, glm::vec3(0.25f));
    object.sourcePath = sourcePath;
    return object;
}

// Town objects and added ones are saved in turn. When read, town lines must land on the existing
// objects, while added ones come back as kept models, since there is no object yet to apply them
// to.
TEST(LayoutFile, AddedObjectsRoundTripBesideTheTown)
{
    TempDir dir;
    // Neither model file is ever created. applyLayout only reads text and does not look for the
    // files, so the missing ones cause no problem here; restore is where they are checked.
    const std::string inside = (dir.path() / "my models" / "old house.obj").string();
    const std::vector<SceneObject> saved = {
        namedObject("well", {1.0f / 3.0f, 2, 3}, {0, 45, 0}, glm::vec3(1.5f)),
        addedObject("old house", inside, {std::nextafter(8.98f, 9.0f), -84, 1e-7f}),
        namedObject("tower", {4, 5, 6}, {-90, 0, 0}, glm::vec3(1.0f)),
        addedObject("box", "/usr/share/my box.obj", {-11.2f, -84, 24.9f}),
    };
    // The second argument is the working directory against which paths are shortened, here the
    // temporary folder.
    const std::string text = layout::layoutText(saved, dir.path().string());
    EXPECT_NE(text.find("\"my models/old house.obj\""), std::string::npos) << "inside: relative\n" << text;
    EXPECT_NE(text.find("\"/usr/share/my box.obj\""), std::string::npos) << "outside: absolute\n" << text;

    std::vector<SceneObject> town = {namedObject("well", {0, 0, 0}, {0, 0, 0}, glm::vec3(1.0f)),
        namedObject("tower", {0, 0, 0}, {0, 0, 0}, glm::vec3(1.0f))};
    std::istringstream in(text);
    const layout::ApplyResult result = layout::applyLayout(in, town);
    EXPECT_TRUE(result.problems.empty());
    EXPECT_EQ(result.applied, 2);
    EXPECT_EQ(town[0].position, saved[0].position);
    // The tower is third in saved but second in town, because matching goes by name and not by
    // position in the list.
    EXPECT_EQ(town[1].rotation, saved[2].rotation);
    ASSERT_EQ(result.keptModels.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const layout::KeptModel& kept = result.keptModels[i];
        // The added objects stand at the odd indexes of saved: i = 0 gives 1, the old house, and i
        // = 1 gives 3, the box.
        const SceneObject& original = saved[2 * i + 1];
        // A relative path from the layout is joined to the temporary folder again before it is
        // compared with the original absolute one.
        EXPECT_EQ(std::filesystem::path(kept.path).is_absolute() ? std::filesystem::path(kept.path)
                                                                   : dir.path() / kept.path,
            std::filesystem::path(original.sourcePath))
            << kept.path;
        EXPECT_EQ(kept.placement.name, original.name);
        EXPECT_EQ(kept.placement.position, original.position);
        EXPECT_EQ(kept.placement.rotation, original.rotation);
        EXPECT_EQ(kept.placement.scale, original.scale);
    }
    // Line 1 is the heading; the first added object's line follows its own comment line.
    EXPECT_EQ(result.keptModels[0].lineNumber, 4);
    EXPECT_EQ(result.keptModels[1].lineNumber, 6);
}

// Guards the file format in both directions: a layout without added objects has no trace of
// "+model" lines, and a plain file is read with the same results as ever.
TEST(LayoutFile, TownOnlyLayoutsAreWrittenAndReadAsBefore)
{
    const std::vector<SceneObject> town = {namedObject("house1", {11.8f, -83.2f, 23.45f}, {-90, -93, 0},
                                               glm::vec3(1.5f)),
        namedObject("sign", {8.98f, -79, 21.08f}, {0, 0.001f, -0.0f}, glm::vec3(0.7f))};
    std::string expected =
        "# Eldvarra scene layout: name x y z rotation_x rotation_y rotation_z scale_x scale_y scale_z\n";
    for (const SceneObject& object : town)
        expected += layout::formatLine({object.name, object.position, object.rotation, object.scale}) + '\n';
    // Compared as a whole, so even one extra comment line for added objects, of which there are
    // none, would fail.
    EXPECT_EQ(layout::layoutText(town, "/home/me/town"), expected);

    // A file written before added objects were kept: every line counts as it did.
    std::vector<SceneObject> objects = town;
    std::istringstream in("# Eldvarra scene layout: name x y z rotation_x rotation_y rotation_z scale_x scale_y "
                          "scale_z\n"
                          "house1 11.8000002 -83.1999969 23.4500008 -90 -93 0 1.5 1.5 1.5\n"
                          "sign 8.98000002 -79 21.0799999 0 0.00100000005 -0 0.699999988 0.699999988 0.699999988\n"
                          "model 1 2 3 0 0 0 1 1 1\n"
                          "+models 1 2 3 0 0 0 1 1 1\n");
    // The keyword has to be exactly "+model" as a whole word. "model" and "+models" are therefore
    // read as ordinary object names, and fail only because no object is called that.
    const layout::ApplyResult result = layout::applyLayout(in, objects);
    EXPECT_EQ(result.applied, 2);
    EXPECT_TRUE(result.keptModels.empty());
    ASSERT_EQ(result.problems.size(), 2u);
    EXPECT_EQ(result.problems[0].reason, "no object named model");
    EXPECT_EQ(result.problems[1].reason, "no object named +models");
    // The nine-digit numbers in the text, such as 11.8000002 for 11.8f, convert back to the very
    // same floats.
    EXPECT_EQ(objects[0].position, town[0].position);
    EXPECT_EQ(objects[1].rotation, town[1].rotation);
}

TEST(LayoutFile, AKeptNameIsUsedByOneLineOnly)
{
    std::vector<SceneObject> objects = {namedObject("well", {1, 2, 3}, {0, 0, 0}, glm::vec3(1.5f))};
    std::istringstream in("+model \"a.obj\" \"duck\" 1 2 3 0 0 0 1 1 1\n"
                          "+model \"b.obj\" \"duck\" 4 5 6 0 0 0 1 1 1\n"
                          "well 10 20 30 0 0 0 1 1 1\n"
                          "+model \"c.obj\" \"well\" 1 2 3 0 0 0 1 1 1\n"
                          "+model \"d.obj\" \"two\\nlines\" 1 2 3 0 0 0 1 1 1\n"
                          "+model \"e.obj\" \"two\\nlines\" 1 2 3 0 0 0 1 1 1\n");
    const layout::ApplyResult result = layout::applyLayout(in, objects);
    ASSERT_EQ(result.keptModels.size(), 2u);
    EXPECT_EQ(result.keptModels[0].path, "a.obj");
    // The file holds a backslash and an n; in memory the name has a real line break.
    EXPECT_EQ(result.keptModels[1].placement.name, "two\nlines");
    EXPECT_EQ(result.applied, 1);
    ASSERT_EQ(result.problems.size(), 3u);
    EXPECT_EQ(result.problems[0].lineNumber, 2);
    EXPECT_EQ(result.problems[0].reason, "\"duck\" is placed by an earlier line");
    EXPECT_EQ(result.problems[1].lineNumber, 4);
    EXPECT_EQ(result.problems[1].reason, "\"well\" is placed by an earlier line");
    // Reported as written, so the report stays on one line.
    EXPECT_EQ(result.problems[2].reason, "\"two\\nlines\" is placed by an earlier line");
}

// Of three "+model" lines one points to a file, one to nothing and one to a folder. Only the first
// is kept for loading; the other two are reported, and the town lines around them still apply.
TEST(LayoutFile, AKeptModelWhoseFileIsGoneIsReportedAndTheRestApplies)
{
    TempDir dir;
    const std::string there = dir.write("my duck.obj", "o duck\n");
    // Never created. The line break in its name checks that the report shows the path escaped and
    // stays on one line.
    const std::string gone = dir.file("gone\nduck.obj");
    std::filesystem::create_directory(dir.file("folder.obj"));
    layout::Placement placement {"duck", {1, 2, 3}, {0, 90, 0}, glm::vec3(2.0f)};
    const std::string thereLine = layout::formatKeptLine(there, placement);
    placement.name = "lost duck";
    const std::string goneLine = layout::formatKeptLine(gone, placement);
    placement.name = "odd duck";
    const std::string folderLine = layout::formatKeptLine(dir.file("folder.obj"), placement);
    // The lines are numbered 1 well, 2 missing file, 3 existing file, 4 folder, 5 tower; the
    // messages and lineNumber below depend on this order.
    const std::string path = dir.write("sceneLayout.txt",
        "well 10 20 30 0 45 0 1.5 1.5 1.5\n" + goneLine + "\n" + thereLine + "\n" + folderLine + "\n" +
            "tower 1 2 3 0 0 0 1 1 1\n");
    std::vector<SceneObject> objects = {namedObject("well", {1, 2, 3}, {0, 0, 0}, glm::vec3(1.5f)),
        namedObject("tower", {4, 5, 6}, {-90, 0, 0}, glm::vec3(1.0f))};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const layout::RestoreResult restored = layout::restore(objects, path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        path + ":2: no such file \"" + dir.file("gone\\nduck.obj") + "\": " + goneLine + "\n" + path +
            ":4: not a regular file \"" + dir.file("folder.obj") + "\": " + folderLine + "\n");
    // The summary counts placed objects and models still to load separately, and leaves out the
    // two refused lines.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "Scene layout restored from " + path + ": 2 objects placed, 1 added object to load\n");
    EXPECT_EQ(restored.placed, 2);
    ASSERT_EQ(restored.keptModels.size(), 1u);
    EXPECT_EQ(restored.keptModels[0].path, there);
    EXPECT_EQ(restored.keptModels[0].placement.name, "duck");
    EXPECT_EQ(restored.keptModels[0].placement.scale, glm::vec3(2.0f));
    EXPECT_EQ(restored.keptModels[0].lineNumber, 3);
    EXPECT_EQ(objects[1].position, glm::vec3(1, 2, 3)) << "the line after the missing files still applies";
}

// An unplugged drive: the kept lines of files not there now stay, as they were, in the next save.
TEST(LayoutFile, AKeptModelWhoseFileIsGoneKeepsItsLineInTheNextSave)
{
    TempDir dir;
    const std::string there = dir.write("duck.obj", "o duck\n");
    const layout::Placement duck {"duck", {1, 2, 3}, {0, 90, 0}, glm::vec3(2.0f)};
    const layout::Placement lost {"lost duck", {-4, 5.5f, 6}, {10, 20, 30}, glm::vec3(0.5f)};
    // The quotes in the path have to be escaped in the line, so the line differs from what a plain
    // copy of the path would give and shows whether it is kept byte for byte.
    const std::string goneLine = layout::formatKeptLine("/media/usb/gone \"duck\".obj", lost);
    const std::string thereLine = layout::formatKeptLine(there, duck);
    const std::string path = dir.write("sceneLayout.txt",
        "well 10 20 30 0 45 0 1.5 1.5 1.5\n" + goneLine + "\n" + thereLine + "\n");
    std::vector<SceneObject> objects = {namedObject("well", {1, 2, 3}, {0, 0, 0}, glm::vec3(1.5f))};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const layout::RestoreResult restored = layout::restore(objects, path);
    testing::internal::GetCapturedStderr();
    // held is where restore hands back the lines whose files are absent; a caller that drops them
    // would lose those objects at its next save.
    ASSERT_EQ(restored.held.size(), 1u);
    EXPECT_EQ(restored.held[0].line, goneLine);
    EXPECT_EQ(restored.held[0].name, "lost duck");

    // The kept duck is still loading; the lost one is held: both lines are saved.
    std::vector<std::string> kept = {layout::formatKeptLine(there, duck), restored.held[0].line};
    // The kept lines go in as finished text next to the objects, because neither duck is in
    // objects at this point.
    ASSERT_TRUE(layout::save(objects, path, kept));
    testing::internal::GetCapturedStdout();
    std::istringstream in(readWholeFile(path));
    const layout::ApplyResult again = layout::applyLayout(in, objects);
    // applyLayout does not look at the disk, so the line for the absent file counts as a good one
    // here.
    EXPECT_TRUE(again.problems.empty());
    ASSERT_EQ(again.keptModels.size(), 2u);
    EXPECT_EQ(again.keptModels[0].placement.position, duck.position);
    EXPECT_EQ(again.keptModels[1].path, "/media/usb/gone \"duck\".obj");
    EXPECT_EQ(again.keptModels[1].placement.rotation, lost.rotation);
    // The line breaks on both sides make this a match of the whole line, not of a part of a longer
    // one.
    EXPECT_NE(readWholeFile(path).find("\n" + goneLine + "\n"), std::string::npos) << "the line as it was";
}

// The largest layout the viewer writes, the town and as many objects from files as it holds,
// each on the longest line it makes, fits the reader's limit and reads back whole; one more such
// line is not written, and the last good file stays.
TEST(LayoutFile, TheLargestLayoutTheViewerWritesReadsBack)
{
    TempDir dir;
    std::vector<SceneObject> objects;
    // The values are chosen to print long: a sign, nine digits and an exponent, or nearly as much.
    for (int i = 0; i < 13; ++i)
        objects.push_back(namedObject("town_object_" + std::to_string(i), {-1.23456789e-5f, -99999.99f, 1e-7f},
            {-1.23456789e-5f, -1.23456789e-5f, -1.23456789e-5f}, glm::vec3(-1.23456789e-4f)));
    // Every byte of path and name escaped: as long as a line can be.
    const std::string longestPath = "/" + std::string(layout::maxPathBytes - 1, '"');
    // A backslash is written as two bytes, so the name takes twice its length in the file.
    const std::string longestName = std::string(layout::maxKeptNameBytes, '\\');
    const std::size_t kept = layout::maxKeptModels;
    for (std::size_t i = 0; i < kept; ++i) {
        SceneObject object = objects.front();
        // Replaces four bytes of the name with a four-digit number. The length stays at the limit,
        // yet the names differ, which they must, since a second line with the same name would be
        // refused.
        object.name = longestName.substr(4) + std::to_string(1000 + i);
        object.sourcePath = longestPath;
        objects.push_back(object);
    }
    const std::string text = layout::layoutText(objects, dir.path().string());
    EXPECT_LE(text.size(), layout::maxFileBytes);
    // Keeps the test honest: if the text were much shorter than the limit, the check above would
    // prove little. The slack allowed is the town's share plus 40 bytes for each kept line.
    EXPECT_GT(text.size(), layout::maxFileBytes - layout::maxTownBytes - kept * 40) << "not the longest lines";

    const std::string path = dir.file("sceneLayout.txt");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(layout::save(objects, path));
    testing::internal::GetCapturedStdout();
    // Read with the same limit that the text was measured against, so a file over it would be
    // refused here.
    const InputFile file = readInputFile(path, layout::maxFileBytes);
    ASSERT_TRUE(file.read()) << file.reason;
    // The first 13 objects are the town; the rest come from files and must return as kept models.
    std::vector<SceneObject> town(objects.begin(), objects.begin() + 13);
    std::istringstream in(file.text);
    const layout::ApplyResult result = layout::applyLayout(in, town);
    EXPECT_EQ(result.applied, 13);
    ASSERT_EQ(result.keptModels.size(), kept);
    EXPECT_TRUE(result.problems.empty()) << (result.problems.empty() ? "" : result.problems.front().reason);
    // EXPECT_TRUE on a comparison does not print its operands, so a failure does not put these
    // very long strings on the console.
    EXPECT_TRUE(result.keptModels.back().path == longestPath);
    EXPECT_TRUE(result.keptModels.back().placement.name == objects.back().name);

    // Past what the viewer writes (it holds no more objects from files than that).
    for (int i = 0; i < 50; ++i) {
        objects.push_back(objects.back());
        // Numbered from 2000, with the same length as the names before, so each of the 50 adds
        // another longest line.
        objects.back().name = longestName.substr(4) + std::to_string(2000 + i);
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(layout::save(objects, path));
    const std::string refusal = testing::internal::GetCapturedStderr();
    // rfind with start position 0 can match only at the very beginning, which makes this a test
    // for the prefix; the reason after it is left open.
    EXPECT_EQ(refusal.rfind("Failed to save the scene layout to " + path + ": ", 0), 0u) << refusal;
    // The refused save must leave the file from the earlier, successful save in place, byte for
    // byte.
    EXPECT_TRUE(readWholeFile(path) == file.text) << "the last good layout stays";
}

} // namespace
