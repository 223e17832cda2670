/*
 * Checks how the settings at program start are put together: defaults first, then the settings
 * file, then the command-line assignments in their order. Problems with the file go to standard
 * error and do not stop the start. Assignments can be checked beforehand by
 * checkSettingAssignments, which reports the first refused one. The last test takes the printed
 * listing of settings apart and compares its columns with the settings table.
 */
#include "app/TechniqueSettingsStart.h"

#include "render/TechniqueSettingTable.h"
#include "render/TechniqueSettingText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(TechniqueSettingsStart, TheFileThenEachAssignmentInOrder)
{
    const TempDir dir;
    // The azimuth goes from 90 in the file to 45 and then 30, so the last assignment wins. The
    // ambient of 0.5 is kept because no assignment names it, and a reach of 500 is above the limit
    // of 200, so it stays at its default and gives a line.
    const std::string path
        = dir.write("look.json", "{\"sun.azimuth\": 90, \"light.ambient\": 0.5, \"lamp.reach\": 500}");
    // GoogleTest allows one capture of a stream at a time, and fetching the text ends it. The
    // captures must therefore be fetched before another one starts on the same stream.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const TechniqueSettings settings
        = startTechniqueSettings(path, {"sun.azimuth=45", "shadow.redraw=whole", "sun.azimuth=30"});
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, path + ": Technique setting lamp.reach must be a number between 5 and 200: 500\n");
    TechniqueSettings expected;
    expected.sunAzimuth = 30.0f;
    expected.ambient = 0.5f;
    expected.shadowRedraw = ShadowRedrawPolicy::Whole;
    EXPECT_TRUE(settings == expected);
}

TEST(TechniqueSettingsStart, AFileThatCannotBeReadLeavesTheDefaultsAndTheAssignmentsApply)
{
    const TempDir dir;
    const std::string path = dir.write("look.json", "[\"not\", \"an\", \"object\"]");
    testing::internal::CaptureStderr();
    // The file is valid JSON but an array, so none of it applies. The assignment must still be
    // laid over the defaults.
    const TechniqueSettings settings = startTechniqueSettings(path, {"light.ambient=0.25"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "The technique settings file " + path + " is not a JSON object of settings: [\"not\",\"an\",\"object\"]\n");
    TechniqueSettings expected;
    expected.ambient = 0.25f;
    EXPECT_TRUE(settings == expected);
}

TEST(TechniqueSettingsStart, NothingGivenIsTheDefaultsSilently)
{
    testing::internal::CaptureStderr();
    const TechniqueSettings settings = startTechniqueSettings("", {});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(settings == TechniqueSettings());
}

TEST(TechniqueSettingsStart, TheFirstRefusedAssignmentIsNamed)
{
    std::string refusal;
    EXPECT_TRUE(checkSettingAssignments({"sun.azimuth=1", "sunShadow.filter=16"}, refusal));
    EXPECT_EQ(refusal, "");
    // An elevation of 90 is above the limit of 85, so it is the one reported. The unknown name
    // after it is refused as well but must not replace or extend the message.
    EXPECT_FALSE(checkSettingAssignments({"sun.azimuth=1", "sun.elevation=90", "nope=1"}, refusal));
    EXPECT_EQ(refusal, "Technique setting sun.elevation must be a number between 5 and 85: 90");
}

TEST(TechniqueSettingsListing, OneAlignedLinePerSettingWithItsDefaultRangeAndMeaning)
{
    const std::string listing = techniqueSettingListing();
    std::istringstream text(listing);
    std::vector<std::string> lines;
    // getline gives no extra empty line after a final line break, so the count below matches the
    // table whether or not the listing ends with one.
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    const std::vector<TechniqueSettingInfo>& table = techniqueSettingTable();
    // Must stop the test on a mismatch, since lines[i] is read for each table entry below.
    ASSERT_EQ(lines.size(), table.size()) << listing;
    const TechniqueSettings defaults;
    // Where each column starts in the first line; every other line starts its columns there too.
    std::vector<std::size_t> columns;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const TechniqueSettingInfo& info = table[i];
        const std::string& line = lines[i];
        const std::vector<std::string> cells
            = {info.name, settingValueText(info, defaults), settingRangeText(info), info.meaning};
        std::vector<std::size_t> starts;
        std::size_t from = 0;
        for (const std::string& cell : cells) {
            // The search starts where the previous cell ended. A short value such as a single
            // digit could otherwise be found inside the name before it.
            const std::size_t at = line.find(cell, from);
            ASSERT_NE(at, std::string::npos) << cell << " missing from: " << line;
            starts.push_back(at);
            from = at + cell.size();
        }
        EXPECT_EQ(starts[0], 0u) << line;
        // After the loop, from is the end of the last cell, so text or spaces after the meaning
        // would fail here.
        EXPECT_EQ(from, line.size()) << "the meaning ends the line: " << line;
        if (columns.empty())
            columns = starts;
        EXPECT_EQ(starts, columns) << "columns not aligned: " << line;
    }
}

} // namespace
