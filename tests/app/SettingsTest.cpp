/*
 * Writes small INI files into a temporary directory, runs readSettings on them and compares both
 * the resulting fields and the exact text on standard output. Three outcomes are told apart:
 * content that is accepted or skipped silently, a window size out of range that costs one line and
 * falls back alone, and a file that cannot be loaded, which costs one line and leaves all the
 * defaults. Since output is compared whole, changing a message's wording means changing it here
 * too.
 */
#include "app/Settings.h"

#include "common/InputFileKinds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// One file text and the complete settings it must give; what the text leaves out is expected at
// its default.
struct SettingsCase {
    const char* name;
    const char* fileText;
    int width;
    int height;
    int refreshRate;
    const char* title;
};

// The prefix of a number picks its base: 0x400 is 1024 and 010 is 8. Section and key names match
// in any case, but a width under [display] is ignored. A value that is no number gives the
// default, and after a broken line the reading goes on, so height=500 still counts. None of these
// rows may print anything.
const SettingsCase settingsCases[] = {
    {"AllFourKeys", "[window]\nwidth=1024\nheight=768\nrefresh_rate=144\ntitle=Town\n", 1024, 768, 144, "Town"},
    {"HexadecimalWidth", "[window]\nwidth=0x400\n", 1024, 800, 60, "Eldvarra"},
    {"OctalWidth", "[window]\nwidth=010\n", 8, 800, 60, "Eldvarra"},
    {"WidthNotANumber", "[window]\nwidth=wide\nheight=600\n", 800, 600, 60, "Eldvarra"},
    {"KeyUnderAnotherSection", "[display]\nwidth=1024\n[window]\nheight=700\n", 800, 700, 60, "Eldvarra"},
    {"CapitalSectionAndKeys", "[WINDOW]\nWIDTH=640\nHeight=480\nTitle=Caps\n", 640, 480, 60, "Caps"},
    {"ColonSeparatorAndComments", "; comment\n[window]\nwidth: 900 ; trailing\n# other\n", 900, 800, 60, "Eldvarra"},
    {"SyntaxErrorKeepsParsedLines", "[window]\nwidth=700\nthis line is broken\nheight=500\n", 700, 500, 60, "Eldvarra"},
    {"EmptyFile", "", 800, 800, 60, "Eldvarra"},
    {"ByteOrderMark", "\xEF\xBB\xBF[window]\nwidth=1024\n", 1024, 800, 60, "Eldvarra"},
    {"ByteOrderMarkAndWindowsLines", "\xEF\xBB\xBF[window]\r\ntitle=Town\r\n", 800, 800, 60, "Town"},
    {"SmallestAndLargestSizes", "[window]\nwidth=1\nheight=16384\n", 1, 16384, 60, "Eldvarra"},
};

class SettingsTable : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsTable, ReadsWindowSection)
{
    const SettingsCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.write("settings.ini", c.fileText);
    // The capture has to surround the call. GoogleTest allows one capture of stdout at a time, so
    // GetCapturedStdout must end it before another starts.
    testing::internal::CaptureStdout();
    const Settings settings = readSettings(path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(settings.width, c.width);
    EXPECT_EQ(settings.height, c.height);
    EXPECT_EQ(settings.refreshRate, c.refreshRate);
    EXPECT_EQ(settings.title, c.title);
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsTable, ::testing::ValuesIn(settingsCases),
    [](const auto& info) { return std::string(info.param.name); });

// The title is left out because these cases vary only the sizes.
struct WindowSizeCase {
    const char* name;
    const char* fileText;
    int width;
    int height;
    // What the settings reader says, with "PATH" for the file's path.
    const char* report;
};

// Sizes that no window can have: GLFW aborts on a negative one, the X server kills the
// program on a huge one. Each falls back to its default with one line.
const WindowSizeCase windowSizeCases[] = {
    {"NegativeWidth", "[window]\nwidth=-5\nheight=600\n", 800, 600,
        "ERROR: Window width '-5' in 'PATH' is not between 1 and 16384. Using 800 instead.\n"},
    {"ZeroHeight", "[window]\nheight=0\n", 800, 800,
        "ERROR: Window height '0' in 'PATH' is not between 1 and 16384. Using 800 instead.\n"},
    {"HugeBoth", "[window]\nwidth=100000\nheight=100000\n", 800, 800,
        "ERROR: Window width '100000' in 'PATH' is not between 1 and 16384. Using 800 instead.\n"
        "ERROR: Window height '100000' in 'PATH' is not between 1 and 16384. Using 800 instead.\n"},
    {"JustAboveTheLargest", "[window]\nwidth=16385\nheight=700\n", 800, 700,
        "ERROR: Window width '16385' in 'PATH' is not between 1 and 16384. Using 800 instead.\n"},
    {"HexadecimalBeyondTheLargest", "[window]\nheight=0x10000\n", 800, 800,
        "ERROR: Window height '0x10000' in 'PATH' is not between 1 and 16384. Using 800 instead.\n"},
    {"NumberBeyondInt", "[window]\nwidth=99999999999\n", 800, 800,
        "ERROR: Window width '99999999999' in 'PATH' is not between 1 and 16384. Using 800 instead.\n"},
    {"NegativeBeyondLong", "[window]\nwidth=-99999999999999999999999\n", 800, 800,
        "ERROR: Window width '-99999999999999999999999' in 'PATH' is not between 1 and 16384. Using 800 instead.\n"},
};

class SettingsWindowSize : public ::testing::TestWithParam<WindowSizeCase> {};

// Width and height are judged separately: in NegativeWidth the width falls back to 800 while the
// valid height of 600 is kept. HugeBoth therefore prints two lines, width first.
TEST_P(SettingsWindowSize, OutOfRangeFallsBackWithOneLine)
{
    const WindowSizeCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.write("settings.ini", c.fileText);
    testing::internal::CaptureStdout();
    const Settings settings = readSettings(path);
    // The report quotes the value as it stands in the file, so 0x10000 is not turned into 65536
    // and a number too long for any integer type appears digit by digit. Only the path has to be
    // filled in, because the temporary directory is not known when the table is written.
    std::string expected = c.report;
    for (size_t at = expected.find("PATH"); at != std::string::npos; at = expected.find("PATH", at))
        expected.replace(at, 4, path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    EXPECT_EQ(settings.width, c.width);
    EXPECT_EQ(settings.height, c.height);
    // A refused size must not disturb the settings around it.
    EXPECT_EQ(settings.refreshRate, 60);
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsWindowSize, ::testing::ValuesIn(windowSizeCases),
    [](const auto& info) { return std::string(info.param.name); });

// A missing file gets the short message without a reason, unlike the refused kinds of file further
// down.
TEST(Settings, MissingFileIsReportedOnceAndDefaultsApply)
{
    TempDir dir;
    // Only names a path; no file is created there.
    const std::string path = dir.file("absent.ini");
    testing::internal::CaptureStdout();
    const Settings settings = readSettings(path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "ERROR: Failed to load '" + path + "'. Using default values instead.\n");
    EXPECT_EQ(settings.width, 800);
    EXPECT_EQ(settings.height, 800);
    EXPECT_EQ(settings.refreshRate, 60);
    EXPECT_EQ(settings.title, "Eldvarra");
}

// Ties the built-in defaults to the file in assets: changing one without the other fails here. The
// path is relative, so the test program has to run from the directory that holds assets.
TEST(Settings, CommittedFileHoldsTheDefaults)
{
    testing::internal::CaptureStdout();
    const Settings settings = readSettings("assets/settings.ini");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(settings.width, 800);
    EXPECT_EQ(settings.height, 800);
    EXPECT_EQ(settings.refreshRate, 60);
    EXPECT_EQ(settings.title, "Eldvarra");
}

class SettingsFileKinds : public ::testing::TestWithParam<InputFileKindCase> {};

// Each kind puts something at the path that the reader must refuse as a whole. The helper is given
// the reader's own size limit, so the cases follow when maxSettingsFileBytes changes.
TEST_P(SettingsFileKinds, AreRefusedWithOneLineAndDefaultsApply)
{
    TempDir dir;
    const std::string path = dir.file("settings.ini");
    // Returns the reason expected in the message. It runs before the capture starts, so nothing it
    // might print could mix with the reader's output.
    const std::string reason = makeInputFileOfKind(GetParam().kind, path, maxSettingsFileBytes);
    testing::internal::CaptureStdout();
    const Settings settings = readSettings(path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "ERROR: Failed to load '" + path + "': " + reason + ". Using default values instead.\n");
    EXPECT_EQ(settings.width, 800);
    EXPECT_EQ(settings.height, 800);
    EXPECT_EQ(settings.refreshRate, 60);
    EXPECT_EQ(settings.title, "Eldvarra");
}

INSTANTIATE_TEST_SUITE_P(Kinds, SettingsFileKinds, ::testing::ValuesIn(inputFileKindCases), inputFileKindName);

} // namespace
