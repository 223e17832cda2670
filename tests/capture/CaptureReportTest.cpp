/*
 * Checks how a capture run's figures are written as text lines and as JSON. Figures go in through
 * add for numbers and addText for words; lines() prints one "name: value" line for each, and
 * json() puts the same figures before the run's settings and options. Tables check the helpers
 * textFigureValue, jsonString and jsonNumber separately. Several tests compare whole strings, so
 * order, spacing and rounding are fixed here too.
 */
#include "CaptureReport.h"

#include "common/AtomicFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <string>

namespace {

// bench/run.sh keeps only the lines of this form for its medians.
const std::regex numericLine("^[a-z_0-9]+: [-0-9.]+$");

// The line is the complete expected output, with the "gl_version: " that the test puts in front of
// the value.
struct TextCase {
    const char* name;
    std::string value;
    std::string line;
};

class TextFigureTable : public ::testing::TestWithParam<TextCase> {};

// "4.5.0" consists only of digits and dots, so unquoted it would match the numeric form; the
// quotes prevent that. A line break inside a value becomes a space, otherwise "Intel" would start
// a line of its own.
TEST_P(TextFigureTable, NeverPassesForANumber)
{
    const std::string line = "gl_version: " + textFigureValue(GetParam().value);
    EXPECT_EQ(line, GetParam().line);
    EXPECT_FALSE(std::regex_match(line, numericLine)) << line;
}

INSTANTIATE_TEST_SUITE_P(Table, TextFigureTable,
    ::testing::Values(TextCase {"Renderer", "llvmpipe (LLVM 15.0.6, 256 bits)",
                          "gl_version: llvmpipe (LLVM 15.0.6, 256 bits)"},
        TextCase {"BareVersion", "4.5.0", "gl_version: \"4.5.0\""},
        TextCase {"Empty", "", "gl_version: \"\""},
        TextCase {"NewlineInside", "Mesa\nIntel", "gl_version: Mesa Intel"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureReport, LinesKeepTheOrderAndTheirDecimals)
{
    CaptureReport report;
    report.addText("gl_vendor", "Mesa");
    report.add("cores", 2, 0);
    // Without a third argument three decimals are kept, so 101.23456 is printed as 101.235; with
    // 6, the next figure becomes 0.001235.
    report.add("frame_ms_median", 101.23456);
    report.add("ref_diff_fraction", 0.0012346, 6);
    EXPECT_EQ(report.lines(), "gl_vendor: Mesa\ncores: 2\nframe_ms_median: 101.235\nref_diff_fraction: 0.001235\n");
    EXPECT_DOUBLE_EQ(report.value("frame_ms_median"), 101.23456);
    // value() gives back the unrounded number, but 0.0 for a text figure and for an unknown name
    // alike, so a 0.0 does not prove that the figure exists.
    EXPECT_EQ(report.value("gl_vendor"), 0.0);
    EXPECT_EQ(report.value("none"), 0.0);
}

struct StringCase {
    const char* name;
    std::string text;
    std::string json;
};

class JsonStringTable : public ::testing::TestWithParam<StringCase> {};

TEST_P(JsonStringTable, Escapes) { EXPECT_EQ(jsonString(GetParam().text), GetParam().json); }

// The expected texts include the outer quotes. In OtherControl the literal is split because
// "\x01b" would be read as one hex escape; the 4 counts the bytes a, 0x01, b and 0x1f.
INSTANTIATE_TEST_SUITE_P(Table, JsonStringTable,
    ::testing::Values(StringCase {"Plain", "llvmpipe", "\"llvmpipe\""},
        StringCase {"Quote", "say \"hi\"", "\"say \\\"hi\\\"\""},
        StringCase {"Backslash", "C:\\frames", "\"C:\\\\frames\""},
        StringCase {"NewlineAndTab", "a\nb\tc\r", "\"a\\nb\\tc\\r\""},
        StringCase {"OtherControl", std::string("a\x01" "b\x1f", 4), "\"a\\u0001b\\u001f\""},
        StringCase {"Utf8KeptAsIs", "Ã©", "\"Ã©\""}),
    [](const auto& info) { return std::string(info.param.name); });

// The decimals are an upper limit: 1.5 with 3 decimals stays "1.5".
struct NumberCase {
    const char* name;
    double value;
    int decimals;
    std::string json;
};

class JsonNumberTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(JsonNumberTable, Formats) { EXPECT_EQ(jsonNumber(GetParam().value, GetParam().decimals), GetParam().json); }

INSTANTIATE_TEST_SUITE_P(Table, JsonNumberTable,
    ::testing::Values(NumberCase {"Whole", 120.0, 3, "120"}, NumberCase {"TrailingZerosDropped", 1.5, 3, "1.5"},
        NumberCase {"Rounded", 101.23456, 3, "101.235"}, NumberCase {"Negative", -2.25, 3, "-2.25"},
        NumberCase {"NegativeZero", -0.0001, 3, "0"}, NumberCase {"ZeroDecimals", 7.6, 0, "8"},
        NumberCase {"NotANumber", std::nan(""), 3, "null"},
        NumberCase {"Infinite", std::numeric_limits<double>::infinity(), 3, "null"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureReport, JsonHoldsFiguresStringsAndOptionsAndReadsBackFromItsFile)
{
    CaptureReport report;
    report.addText("gl_renderer", "llvmpipe \"fast\"");
    report.add("cores", 2, 0);
    report.add("frame_ms_p99", 130.5);
    // A figure that is not a number keeps its key and gets null, so the document still parses.
    report.add("broken", std::nan(""));
    CaptureOptions options;
    options.frames = 120;
    options.pathFile = "bench/town_flight.txt";
    options.refImage = "look.png";
    options.refThreshold = 0.05;

    const TempDir dir;
    const std::string path = dir.file("summary.json");
    std::string error;
    ASSERT_TRUE(replaceFileContents(path, report.json(options), error)) << error;
    const std::string json = readWholeFile(path);
    // Figures keep the order in which they were added. File options left unset are written as
    // null, and the step of 1/60 is rounded to nine decimals.
    EXPECT_EQ(json,
        "{\n"
        "  \"gl_renderer\": \"llvmpipe \\\"fast\\\"\",\n"
        "  \"cores\": 2,\n"
        "  \"frame_ms_p99\": 130.5,\n"
        "  \"broken\": null,\n"
        "  \"settings\": {},\n"
        "  \"options\": {\"width\": 800, \"height\": 800, \"frames\": 120, \"warmup\": 10, \"step\": 0.016666667, "
        "\"path\": \"bench/town_flight.txt\", \"out\": null, \"every\": 0, \"wireframe\": false, "
        "\"point_light\": true, \"normal_mapping\": true, \"baseline\": false, \"profile_frames\": " +
            std::to_string(options.profileFrames) +
            ", \"csv\": null, \"json\": null, \"compare\": [], \"ref\": \"look.png\", \"ref_threshold\": 0.05}\n"
            "}\n");
}

TEST(CaptureReport, JsonListsTheSettingsThatDifferFromTheirDefaultsInTableOrder)
{
    // The fields are set in a different order from the one expected below, so a listing in order
    // of assignment would fail.
    TechniqueSettings techniques;
    techniques.shadowRedraw = ShadowRedrawPolicy::Whole;
    techniques.sunColor = {1.0f, 0.5f, 0.25f};
    techniques.sunAzimuth = 90.0f;
    // Set to its default: not listed.
    techniques.ambient = TechniqueSettings().ambient;
    CaptureOptions options;
    options.compareAssignments = {"view=normals", "sunShadow.filter=16"};
    const std::string json = CaptureReport().json(options, techniques);
    // Values are strings, even the plain 90, and a colour is joined with commas as --set takes it.
    EXPECT_NE(json.find("\n  \"settings\": {\"sun.azimuth\": \"90\", \"sun.color\": \"1,0.5,0.25\", "
                        "\"shadow.redraw\": \"whole\"},\n  \"options\": "),
        std::string::npos)
        << json;
    // The right part of a compare run is named with the options.
    EXPECT_NE(json.find("\"compare\": [\"view=normals\", \"sunShadow.filter=16\"]"), std::string::npos) << json;
}

// The threshold is null although the field holds its default of 0.01, since it means nothing
// without a reference.
TEST(CaptureReport, JsonWithoutAReferenceHasNoThreshold)
{
    const std::string json = CaptureReport().json(CaptureOptions {});
    EXPECT_NE(json.find("\"ref\": null, \"ref_threshold\": null}"), std::string::npos) << json;
    // With no figures added, "settings" is the first key and no stray comma comes before it.
    EXPECT_EQ(json.rfind("{\n  \"settings\": {},\n  \"options\": ", 0), 0u) << json;
}

} // namespace
