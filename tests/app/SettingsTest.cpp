/*
 * Checks readSettings by giving it real files and comparing both the Settings it returns and the
 * exact text it prints to stdout. Table rows pair a file's text with the expected result, and
 * parameterized tests write that text into a temporary directory before reading it back. Separate
 * tests cover an absent file, the settings file in assets, and kinds of input that are refused.
 * Stdout capture has to begin before readSettings and end before the comparison, since silence is
 * as much a part of the expected result as an error line.
 */
#include "app/Settings.h"

#include "common/InputFileKinds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// One file and the complete window settings expected from it. A key that fileText leaves out, or
// whose value is not usable, must be listed with its default: 800, 800, 60 or "Eldvarra".
struct SettingsCase {
    const char* name;
    const char* fileText;
    int width;
    int height;
    int refreshRate;
    const char* title;
};

// These rows must all be read without a message. Numbers follow C prefixes, so 0x400 gives 1024
// and 010 gives 8, not 10. A broken line costs only itself: in SyntaxErrorKeepsParsedLines the
// height=500 after it still counts. The last row holds both inclusive ends of the size range, 1
// and 16384.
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
    testing::internal::CaptureStdout();
    const Settings settings = readSettings(path);
    // Even a non-numeric width or a malformed line has to stay silent here; only numbers out of
    // range earn a line, as the window size table below shows.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(settings.width, c.width);
    EXPECT_EQ(settings.height, c.height);
    EXPECT_EQ(settings.refreshRate, c.refreshRate);
    EXPECT_EQ(settings.title, c.title);
}

// The row's name becomes the end of the test's name, as in
// Files/SettingsTable.ReadsWindowSection/OctalWidth. GoogleTest needs these names to be unique
// within a table and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, SettingsTable, ::testing::ValuesIn(settingsCases),
    [](const auto& info) { return std::string(info.param.name); });

// Width and height are the values after any fallback, judged separately: with width=-5 and
// height=600 the result is 800 by 600, so one bad size does not discard the other.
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

TEST_P(SettingsWindowSize, OutOfRangeFallsBackWithOneLine)
{
    const WindowSizeCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.write("settings.ini", c.fileText);
    testing::internal::CaptureStdout();
    const Settings settings = readSettings(path);
    std::string expected = c.report;
    // The temporary path is known only at run time, so the table holds a placeholder. A loop is
    // needed because a report can name the file more than once, as HugeBoth does with its two
    // lines.
    for (size_t at = expected.find("PATH"); at != std::string::npos; at = expected.find("PATH", at))
        expected.replace(at, 4, path);
    // An exact match also fixes the order of the lines, width before height, and the value quoted
    // as the file spells it: 0x10000 is reported as such, not as 65536.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    EXPECT_EQ(settings.width, c.width);
    EXPECT_EQ(settings.height, c.height);
    // No row of this table sets refresh_rate, so a bad size must leave it at its default.
    EXPECT_EQ(settings.refreshRate, 60);
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsWindowSize, ::testing::ValuesIn(windowSizeCases),
    [](const auto& info) { return std::string(info.param.name); });

// The three numbers are the limits in force after reading, with 4096, 120 and 60 where a key is
// absent or rejected. Both ends of a range are accepted: 64 megabytes passes and 63 does not,
// 86400 seconds passes and 86401 does not.
struct ImportLimitCase {
    const char* name;
    const char* fileText;
    int memoryMegabytes;
    int cpuSeconds;
    int deadlineSeconds;
    // What the settings reader says, with "PATH" for the file's path; empty when nothing.
    const char* report;
};

// The import section: each limit within its range is taken, one outside it (the importer would
// refuse to start, or a file could hold the viewer's import for ever) keeps its default with one
// line; the window keys are untouched by it.
const ImportLimitCase importLimitCases[] = {
    {"AllThree", "[import]\nmemory_mb=512\ncpu_seconds=10\ndeadline_seconds=5\n", 512, 10, 5, ""},
    {"NoSection", "[window]\nwidth=640\n", 4096, 120, 60, ""},
    {"SmallestValues", "[import]\nmemory_mb=64\ncpu_seconds=1\ndeadline_seconds=1\n", 64, 1, 1, ""},
    {"LargestValues", "[import]\nmemory_mb=1048576\ncpu_seconds=86400\ndeadline_seconds=86400\n", 1048576, 86400,
        86400, ""},
    {"KeyUnderWindow", "[window]\nmemory_mb=100\n", 4096, 120, 60, ""},
    {"MemoryTooSmall", "[import]\nmemory_mb=63\ncpu_seconds=30\n", 4096, 30, 60,
        "ERROR: Import memory_mb '63' in 'PATH' is not between 64 and 1048576. Using 4096 instead.\n"},
    {"ZeroAndNegativeSeconds", "[import]\ncpu_seconds=0\ndeadline_seconds=-3\n", 4096, 120, 60,
        "ERROR: Import cpu_seconds '0' in 'PATH' is not between 1 and 86400. Using 120 instead.\n"
        "ERROR: Import deadline_seconds '-3' in 'PATH' is not between 1 and 86400. Using 60 instead.\n"},
    {"DeadlineBeyondADay", "[import]\ndeadline_seconds=86401\n", 4096, 120, 60,
        "ERROR: Import deadline_seconds '86401' in 'PATH' is not between 1 and 86400. Using 60 instead.\n"},
    {"MemoryBeyondLong", "[import]\nmemory_mb=99999999999999999999999\n", 4096, 120, 60,
        "ERROR: Import memory_mb '99999999999999999999999' in 'PATH' is not between 64 and 1048576. Using 4096 "
        "instead.\n"},
    {"NotANumber", "[import]\ncpu_seconds=long\n", 4096, 120, 60, ""},
};

class SettingsImportLimits : public ::testing::TestWithParam<ImportLimitCase> {};

TEST_P(SettingsImportLimits, ReadsImportSection)
{
    const ImportLimitCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.write("settings.ini", c.fileText);
    testing::internal::CaptureStdout();
    const Settings settings = readSettings(path);
    // An empty report has no placeholder to replace, so such a row demands that nothing is
    // printed.
    std::string expected = c.report;
    for (size_t at = expected.find("PATH"); at != std::string::npos; at = expected.find("PATH", at))
        expected.replace(at, 4, path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    EXPECT_EQ(settings.importLimits.memoryMegabytes, c.memoryMegabytes);
    EXPECT_EQ(settings.importLimits.cpuSeconds, c.cpuSeconds);
    EXPECT_EQ(settings.importLimits.deadlineSeconds, c.deadlineSeconds);
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsImportLimits, ::testing::ValuesIn(importLimitCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Settings, MissingFileIsReportedOnceAndDefaultsApply)
{
    TempDir dir;
    // Nothing is written at this path, so the read has no file to open. The message for this case
    // carries no reason, unlike the one for refused file kinds below.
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

TEST(Settings, CommittedFileHoldsTheDefaults)
{
    testing::internal::CaptureStdout();
    // The path is relative, so the test must run from the directory that contains assets.
    const Settings settings = readSettings("assets/settings.ini");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(settings.width, 800);
    EXPECT_EQ(settings.height, 800);
    EXPECT_EQ(settings.refreshRate, 60);
    EXPECT_EQ(settings.title, "Eldvarra");
    // A default-constructed ImportLimits supplies the expected numbers, so changing a default in
    // the code without the file, or the reverse, fails here.
    const ImportLimits defaults;
    EXPECT_EQ(settings.importLimits.memoryMegabytes, defaults.memoryMegabytes);
    EXPECT_EQ(settings.importLimits.cpuSeconds, defaults.cpuSeconds);
    EXPECT_EQ(settings.importLimits.deadlineSeconds, defaults.deadlineSeconds);
}

// The rows and their naming function come from common/InputFileKinds.h, so a kind added to that
// table is tested here too.
class SettingsFileKinds : public ::testing::TestWithParam<InputFileKindCase> {};

TEST_P(SettingsFileKinds, AreRefusedWithOneLineAndDefaultsApply)
{
    TempDir dir;
    const std::string path = dir.file("settings.ini");
    // Puts the input in place at path and returns the reason that the error line must quote. It
    // runs before the capture starts, so only the output of readSettings is compared.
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
