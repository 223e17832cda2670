/*
 * Writes technique settings to JSON files and reads them back, checking the exact text, the values
 * and the message lines. A readable JSON object starts from the defaults, takes its valid members
 * and gives a line for each refused one. Text that is not such an object, or a path that cannot be
 * read, makes the read fail with one line and leaves the caller's settings alone. Many tests
 * therefore begin with allChanged(), where a reset value and an untouched one look different.
 * Writes must replace the old file as a whole or leave what stood there.
 */
#include "app/TechniqueSettingsFile.h"

#include "common/AtomicFile.h"
#include "common/InputFileKinds.h"
#include "render/TechniqueSettingTable.h"
#include "render/TechniqueSettingText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Every setting away from its default, with values whose shortest text is long.
TechniqueSettings allChanged()
{
    // A setting added to the table needs a changed value here as well, or the round-trip test
    // stops at its isAtDefault check.
    TechniqueSettings s;
    s.sunAzimuth = 123.456789f;
    // About 33.33333, which has no short exact decimal. The file must carry enough digits to give
    // back the same float; a value cut to 33.33 would compare unequal.
    s.sunElevation = 1.0f / 3.0f * 100.0f;
    s.sunColor = {0.1f, 0.2f, 0.3f};
    s.lampColor = {1.0f / 3.0f, 0.0f, 1.0f};
    s.lampReach = 77.7f;
    s.ambient = 0.35f;
    s.sunShadowBias = 2.5f;
    s.sunShadowFilter = 1;
    s.groundShadowBias = 0.0f;
    s.groundShadowFilter = 4;
    s.sunMapSize = 512;
    s.lampShadowBias = 3.999f;
    s.lampShadowFilter = 16;
    s.lampMapSize = 128;
    s.shadowRedraw = ShadowRedrawPolicy::Whole;
    s.minTessLevel = 2.0f;
    s.maxTessLevel = 64.0f;
    s.minDistance = 10.0f;
    s.maxDistance = 400.0f;
    s.segmentsPerScreenHeight = 80.0f;
    s.normalStrength = 0.5f;
    return s;
}

TEST(TechniqueSettingsFile, EverySettingChangedComesBackExactly)
{
    const TechniqueSettings written = allChanged();
    // A setting left at its default would compare equal after the round trip even if it were never
    // written or read, so the fixture is checked first.
    for (const TechniqueSettingInfo& info : techniqueSettingTable())
        ASSERT_FALSE(isAtDefault(info, written)) << info.name << ": the fixture leaves it at its default";
    const TempDir dir;
    const std::string path = dir.file("techniques.json");
    // Filled beforehand to show that a successful write clears the text of an earlier failure.
    std::string failure = "stale";
    ASSERT_TRUE(writeTechniqueSettingsFile(path, written, failure)) << failure;
    EXPECT_EQ(failure, "");

    // Starts at the defaults, so the changed values compared below can only have come from the
    // file.
    TechniqueSettings read;
    std::vector<std::string> lines;
    ASSERT_TRUE(readTechniqueSettingsFile(path, read, lines));
    EXPECT_EQ(lines, std::vector<std::string> {});
    EXPECT_TRUE(read == written);
}

TEST(TechniqueSettingsFile, WritesEverySettingInTableOrderAsItsShortestNumber)
{
    const TempDir dir;
    const std::string path = dir.file("techniques.json");
    std::string failure;
    ASSERT_TRUE(writeTechniqueSettingsFile(path, TechniqueSettings(), failure)) << failure;
    const std::string text = readWholeFile(path);
    // The opening brace is at position 0 and the first match begins at the line break after it,
    // position 1, so the strict comparison also holds for the first setting.
    std::size_t last = 0;
    for (const TechniqueSettingInfo& info : techniqueSettingTable()) {
        // The line break and two spaces tie the match to a member of the outer object. Array
        // elements are indented by four spaces and cannot match.
        const std::size_t at = text.find("\n  \"" + std::string(info.name) + "\": ");
        ASSERT_NE(at, std::string::npos) << info.name << " missing from:\n" << text;
        EXPECT_GT(at, last) << info.name << " out of the table's order";
        last = at;
    }
    // One object, pretty-printed, with numbers as a reader writes them by hand.
    EXPECT_EQ(text.front(), '{');
    EXPECT_EQ(text.substr(text.size() - 2), "}\n");
    // The comma and line break are part of the search, so extra digits after the shortest form
    // would fail. In the same way the filter must be written as 9 and not 9.0.
    EXPECT_NE(text.find("\"sun.azimuth\": " + floatText(TechniqueSettings::defaultSunAzimuth) + ",\n"),
        std::string::npos) << text;
    EXPECT_NE(text.find("\"sunShadow.filter\": 9,\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"shadow.redraw\": \"incremental\",\n"), std::string::npos) << text;
    // The text stops after 0.9 on purpose of matching a prefix: further digits of the second
    // component and the whole third one are not checked here.
    EXPECT_NE(text.find("\"sun.color\": [\n    1.0,\n    0.9"), std::string::npos) << text;
}

TEST(TechniqueSettingsFile, RefusedValuesKeepTheirDefaultsWithALineEachAndTheRestApply)
{
    const TempDir dir;
    // Six members, of which four apply and two are refused: sun.bogus has no table entry and 1.5
    // is above the ambient limit of 1. Whole numbers such as 90 and 1 must be accepted for float
    // settings.
    const std::string path = dir.write("techniques.json",
        "{\n"
        "  \"sun.azimuth\": 90,\n"
        "  \"sun.bogus\": 3,\n"
        "  \"light.ambient\": 1.5,\n"
        "  \"sun.color\": [1, 0, 0.25],\n"
        "  \"shadow.redraw\": \"whole\",\n"
        "  \"lampShadow.mapSize\": 256\n"
        "}\n");
    TechniqueSettings settings = allChanged();
    std::vector<std::string> lines;
    ASSERT_TRUE(readTechniqueSettingsFile(path, settings, lines));
    // The whole list is compared, so an extra line or another order fails. sun.bogus comes first
    // although light.ambient precedes it in the alphabet, so the lines are not sorted by name.
    EXPECT_EQ(lines, (std::vector<std::string> {path + ": Unknown technique setting: sun.bogus = 3",
                         path + ": Technique setting light.ambient must be a number between 0 and 1: 1.5"}));
    TechniqueSettings expected;
    expected.sunAzimuth = 90.0f;
    expected.sunColor = {1.0f, 0.0f, 0.25f};
    expected.shadowRedraw = ShadowRedrawPolicy::Whole;
    expected.lampMapSize = 256;
    // What the file leaves out is at its default, not what the settings held before.
    EXPECT_TRUE(settings == expected);
}

// The member is put into the file as raw JSON, which lets a row give a value of the wrong type.
// The expected line repeats the value as compact JSON: a string keeps its quotes, and [1, 1]
// becomes [1,1].
struct IllTypedCase {
    const char* name;
    const char* member; // "NAME": VALUE
    const char* line;   // after the path and ": "
};

// 1e300 is a valid JSON number but far above the largest float, about 3.4e38, and must be refused
// by the range like other large values. A choice has to be a whole number in the text: 4 is listed
// for sunShadow.filter, yet 4.0 is refused. The name with a line break comes back escaped, which
// keeps its message on one line.
const IllTypedCase illTypedCases[] = {
    {"NumberAsString", "\"sun.azimuth\": \"90\"",
        "Technique setting sun.azimuth must be a number between 0 and 360: \"90\""},
    {"NumberAsBoolean", "\"sun.azimuth\": true", "Technique setting sun.azimuth must be a number between 0 and 360: true"},
    {"NumberAsNull", "\"lamp.reach\": null", "Technique setting lamp.reach must be a number between 5 and 200: null"},
    {"NumberBelow", "\"lamp.reach\": 4.5", "Technique setting lamp.reach must be a number between 5 and 200: 4.5"},
    {"NumberBeyondAFloat", "\"terrain.maxDistance\": 1e300",
        "Technique setting terrain.maxDistance must be a number between 1 and 1000: 1e+300"},
    {"ChoiceWithDecimals", "\"sunShadow.filter\": 4.0",
        "Technique setting sunShadow.filter must be one of 1, 4, 9, 16: 4.0"},
    {"ChoiceAsString", "\"sunShadow.filter\": \"4\"",
        "Technique setting sunShadow.filter must be one of 1, 4, 9, 16: \"4\""},
    {"ChoiceNotListed", "\"sunShadow.mapSize\": 8192",
        "Technique setting sunShadow.mapSize must be one of 512, 1024, 2048, 4096: 8192"},
    {"NegativeChoice", "\"lampShadow.filter\": -4", "Technique setting lampShadow.filter must be one of 1, 4, 16: -4"},
    {"ColourOfTwo", "\"sun.color\": [1, 1]",
        "Technique setting sun.color must be three numbers r,g,b each between 0 and 1: [1,1]"},
    {"ColourAsText", "\"sun.color\": \"1,1,1\"",
        "Technique setting sun.color must be three numbers r,g,b each between 0 and 1: \"1,1,1\""},
    {"ColourOutOfRange", "\"lamp.color\": [0.5, 0.5, 2]",
        "Technique setting lamp.color must be three numbers r,g,b each between 0 and 1: [0.5,0.5,2]"},
    {"ColourWithText", "\"lamp.color\": [0.5, \"x\", 1]",
        "Technique setting lamp.color must be three numbers r,g,b each between 0 and 1: [0.5,\"x\",1]"},
    {"PolicyAsNumber", "\"shadow.redraw\": 1", "Technique setting shadow.redraw must be incremental or whole: 1"},
    {"PolicyUnknown", "\"shadow.redraw\": \"always\"",
        "Technique setting shadow.redraw must be incremental or whole: \"always\""},
    {"UnknownNameWithALineBreak", "\"sun\\nazimuth\": 1", "Unknown technique setting: \"sun\\nazimuth\" = 1"},
};

class IllTypedValue : public ::testing::TestWithParam<IllTypedCase> {};

TEST_P(IllTypedValue, IsRefusedWithItsLineAndKeepsTheDefault)
{
    const TempDir dir;
    // A valid setting stands before the refused member. It must still apply, so one bad value does
    // not cost the rest of the file.
    const std::string path = dir.write("techniques.json",
        std::string("{\"surface.normalStrength\": 0.5, ") + GetParam().member + "}");
    TechniqueSettings settings = allChanged();
    std::vector<std::string> lines;
    // A refused value is no failure of the read: the result is true, and the caller learns of it
    // only from the lines.
    ASSERT_TRUE(readTechniqueSettingsFile(path, settings, lines));
    EXPECT_EQ(lines, std::vector<std::string> {path + ": " + GetParam().line});
    TechniqueSettings expected;
    expected.normalStrength = 0.5f;
    EXPECT_TRUE(settings == expected);
}

INSTANTIATE_TEST_SUITE_P(Table, IllTypedValue, ::testing::ValuesIn(illTypedCases),
    [](const auto& info) { return std::string(info.param.name); });

// Only the start of the message is given, so the parser's own wording after "is not JSON: " can
// vary where a row does not spell it out.
struct RefusedTextCase {
    const char* name;
    const char* text;
    const char* linePart; // after "The technique settings file PATH "
};

// The rows fall into two groups: text that does not parse, and valid JSON whose top level is not
// an object. The unfinished object is 18 characters long, so the error is expected at column 19,
// just past its end.
const RefusedTextCase refusedTextCases[] = {
    {"Empty", "", "is not JSON: "},
    {"Unfinished", "{\"sun.azimuth\": 90", "is not JSON: parse error at line 1, column 19"},
    {"TrailingText", "{} x", "is not JSON: "},
    {"Comments", "{// light\n}", "is not JSON: "},
    {"Array", "[1, 2]", "is not a JSON object of settings: [1,2]"},
    {"Number", "3", "is not a JSON object of settings: 3"},
    {"String", "\"sun.azimuth=90\"", "is not a JSON object of settings: \"sun.azimuth=90\""},
};

class RefusedFileText : public ::testing::TestWithParam<RefusedTextCase> {};

TEST_P(RefusedFileText, GivesOneLineAndLeavesTheSettings)
{
    const TempDir dir;
    const std::string path = dir.write("techniques.json", GetParam().text);
    TechniqueSettings settings = allChanged();
    std::vector<std::string> lines;
    // False means that nothing was taken from the file. Unlike a read with refused members, it
    // must not reset the settings to their defaults first.
    EXPECT_FALSE(readTechniqueSettingsFile(path, settings, lines));
    // An ASSERT, because lines[0] is read below and an empty list would be indexed out of range.
    ASSERT_EQ(lines.size(), 1u);
    const std::string start = "The technique settings file " + path + " " + GetParam().linePart;
    EXPECT_EQ(lines[0].substr(0, start.size()), start) << lines[0];
    // The parser's message becomes part of this line, so a line break inside it would break the
    // rule of one line for each refusal.
    EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    EXPECT_TRUE(settings == allChanged());
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedFileText, ::testing::ValuesIn(refusedTextCases),
    [](const auto& info) { return std::string(info.param.name); });

// The cases come from a shared table of input file kinds, and this suite adds only the wording for
// technique settings.
class TechniqueSettingsFileKinds : public ::testing::TestWithParam<InputFileKindCase> {};

TEST_P(TechniqueSettingsFileKinds, AreRefusedAtOnceWithOneLineAndLeaveTheSettings)
{
    const TempDir dir;
    const std::string path = dir.file("techniques.json");
    // Sets up the path for the given kind and returns the reason expected at the end of the
    // message. The size limit of the reader is passed in, so the two must stay the same constant.
    const std::string reason = makeInputFileOfKind(GetParam().kind, path, maxTechniqueSettingsFileBytes);
    TechniqueSettings settings = allChanged();
    std::vector<std::string> lines;
    EXPECT_FALSE(readTechniqueSettingsFile(path, settings, lines));
    EXPECT_EQ(lines, std::vector<std::string> {"Cannot read the technique settings file " + path + ": " + reason});
    EXPECT_TRUE(settings == allChanged());
}

INSTANTIATE_TEST_SUITE_P(Kinds, TechniqueSettingsFileKinds, ::testing::ValuesIn(inputFileKindCases),
    inputFileKindName);

TEST(TechniqueSettingsFile, AMissingFileIsOneLine)
{
    const TempDir dir;
    const std::string path = dir.file("none.json");
    TechniqueSettings settings = allChanged();
    std::vector<std::string> lines;
    EXPECT_FALSE(readTechniqueSettingsFile(path, settings, lines));
    // The ending is the system's text for ENOENT, so the cause of the failed open must reach the
    // caller.
    EXPECT_EQ(lines,
        std::vector<std::string> {"Cannot read the technique settings file " + path + ": No such file or directory"});
    EXPECT_TRUE(settings == allChanged());
}

TEST(TechniqueSettingsFile, AByteOrderMarkIsSkipped)
{
    const TempDir dir;
    // The three bytes are the UTF-8 byte order mark. A hex escape runs on for as long as hex
    // digits follow, and the brace ends the last one; a digit or a letter from a to f there would
    // be taken into it.
    const std::string path = dir.write("techniques.json", "\xEF\xBB\xBF{\"light.ambient\": 0.5}");
    TechniqueSettings settings;
    std::vector<std::string> lines;
    ASSERT_TRUE(readTechniqueSettingsFile(path, settings, lines));
    EXPECT_EQ(lines, std::vector<std::string> {});
    EXPECT_EQ(settings.ambient, 0.5f);
}

TEST(TechniqueSettingsFile, WritingReplacesTheFileWhole)
{
    const TempDir dir;
    // Written where no file stood, this gives the bytes that the replaced file must match exactly.
    const std::string fresh = dir.file("fresh.json");
    std::string failure;
    ASSERT_TRUE(writeTechniqueSettingsFile(fresh, allChanged(), failure)) << failure;
    // An older, longer file: none of its bytes may remain after the new, shorter text.
    const std::string path = dir.write("techniques.json", "{\"light.ambient\": 0.5}" + std::string(20000, ' '));
    ASSERT_TRUE(writeTechniqueSettingsFile(path, allChanged(), failure)) << failure;
    EXPECT_EQ(readWholeFile(path), readWholeFile(fresh));
    // Nothing may remain at the partial path after a successful write.
    EXPECT_FALSE(std::filesystem::exists(partialPathOf(path)));
}

TEST(TechniqueSettingsFile, AFailedWriteIsOneLineAndLeavesWhatStoodThere)
{
    const TempDir dir;
    std::string failure;
    // The parent folders do not exist, and the write is expected to fail rather than create them.
    const std::string inMissingFolder = dir.file("no/such/folder/techniques.json");
    EXPECT_FALSE(writeTechniqueSettingsFile(inMissingFolder, TechniqueSettings(), failure));
    const std::string start = "Cannot write the technique settings file " + inMissingFolder + ": ";
    EXPECT_EQ(failure.substr(0, start.size()), start) << failure;
    EXPECT_EQ(failure.find('\n'), std::string::npos);

    const std::string folder = dir.file("folder.json");
    // A folder at the target path cannot be replaced by a file, so the write has to fail and leave
    // the folder in place.
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(writeTechniqueSettingsFile(folder, TechniqueSettings(), failure));
    // The string still holds the first failure before this call. That text does not contain this
    // path, so finding it shows that the message was set anew.
    EXPECT_NE(failure.find(folder), std::string::npos) << failure;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

} // namespace
