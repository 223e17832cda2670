#include "app/Settings.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

struct SettingsCase {
    const char* name;
    const char* fileText;
    int width;
    int height;
    int refreshRate;
    const char* title;
};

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
    {"NumberBeyondInt", "[window]\nwidth=99999999999\n", 800, 800, 60, "Eldvarra"},
};

class SettingsTable : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsTable, ReadsWindowSection)
{
    const SettingsCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.write("settings.ini", c.fileText);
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

TEST(Settings, MissingFileIsReportedOnceAndDefaultsApply)
{
    TempDir dir;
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
    const Settings settings = readSettings("assets/settings.ini");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(settings.width, 800);
    EXPECT_EQ(settings.height, 800);
    EXPECT_EQ(settings.refreshRate, 60);
    EXPECT_EQ(settings.title, "Eldvarra");
}

} // namespace
