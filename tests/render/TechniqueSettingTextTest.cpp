/*
 * Checks the text side of the technique settings: a NAME=VALUE string is parsed into a
 * TechniqueSettings, and a setting's value is printed back as text. Two tables of cases drive the
 * parser, one with assignments it must take and one with assignments it must refuse with an exact
 * message. The later tests close the loop by printing a value, assigning that text to a settings
 * object that started out different, and comparing the result, for floats down to the bit. Several
 * tests walk techniqueSettingTable(), so a setting added to the table is covered by them without a
 * new row here.
 */
#include "render/TechniqueSettingText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Every setting away from its default, so that an assignment that reaches the wrong field, or
// none, shows.
TechniqueSettings allChanged()
{
    // A setting added to the table needs a line here too: EveryDefaultReadsBackToItsExactValue
    // stops at the first one this function leaves at its default.
    TechniqueSettings s;
    s.sunAzimuth = 200.25f;
    s.sunElevation = 30.5f;
    s.sunColor = {0.5f, 0.25f, 0.125f};
    s.lampColor = {0.1f, 0.2f, 0.3f};
    s.lampReach = 77.7f;
    s.ambient = 0.35f;
    s.sunShadowBias = 2.5f;
    s.sunShadowFilter = 1;
    s.groundShadowBias = 0.5f;
    s.groundShadowFilter = 4;
    s.sunMapSize = 1024;
    s.lampShadowBias = 3.0f;
    s.lampShadowFilter = 16;
    s.lampMapSize = 256;
    // The policy has two values by its range text, so Whole is the one that differs from the
    // default, incremental.
    s.shadowRedraw = ShadowRedrawPolicy::Whole;
    s.minTessLevel = 2.0f;
    s.maxTessLevel = 32.0f;
    s.minDistance = 10.0f;
    s.maxDistance = 400.0f;
    s.segmentsPerScreenHeight = 80.0f;
    s.normalStrength = 0.5f;
    return s;
}

// Copies the float's bytes into an integer of the same size, so a comparison sees differences that
// == on floats hides: 0.0f and -0.0f are equal as floats but not as bits.
std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct GoodCase {
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // only characters GoogleTest accepts there, such as letters and digits.
    const char* name;
    const char* assignment;
    // Must be the name before the "=" of the assignment: the test expects this setting to hold the
    // new text and all others to be at their defaults.
    const char* setting;
    const char* text; // the setting's value text afterwards
};

// The last column is the printed form, not an echo of the input: "5e1" comes back as "50", ".25"
// as "0.25", and the 27 decimals of the float nearest to 0.1 as plain "0.1". Values equal to a
// bound are accepted, and both -0 and a number too small for a float end as "0".
const GoodCase goodCases[] = {
    {"Number", "sun.azimuth=90", "sun.azimuth", "90"},
    {"NumberAtItsMinimum", "sun.azimuth=0", "sun.azimuth", "0"},
    {"NumberAtItsMaximum", "sun.azimuth=360", "sun.azimuth", "360"},
    {"NegativeZeroIsZero", "sun.azimuth=-0", "sun.azimuth", "0"},
    {"TooSmallForAFloatIsZero", "sun.azimuth=1e-50", "sun.azimuth", "0"},
    {"Fraction", "sun.elevation=12.5", "sun.elevation", "12.5"},
    {"Exponent", "sun.elevation=5e1", "sun.elevation", "50"},
    {"NoLeadingDigit", "light.ambient=.25", "light.ambient", "0.25"},
    {"ManyDigitsRoundToTheNearestFloat", "light.ambient=0.100000001490116119384765625", "light.ambient", "0.1"},
    {"LowerBoundAboveZero", "sun.elevation=5", "sun.elevation", "5"},
    {"Colour", "sun.color=1,0.5,0", "sun.color", "1,0.5,0"},
    {"ColourAtItsBounds", "lamp.color=0,1,0", "lamp.color", "0,1,0"},
    {"SmallestChoice", "sunShadow.filter=1", "sunShadow.filter", "1"},
    {"LargestChoice", "sunShadow.groundFilter=16", "sunShadow.groundFilter", "16"},
    {"MapSize", "lampShadow.mapSize=128", "lampShadow.mapSize", "128"},
    {"PolicyWhole", "shadow.redraw=whole", "shadow.redraw", "whole"},
    {"PolicyIncremental", "shadow.redraw=incremental", "shadow.redraw", "incremental"},
    {"FarthestDistance", "terrain.maxDistance=1000", "terrain.maxDistance", "1000"},
    {"Strength", "surface.normalStrength=2", "surface.normalStrength", "2"},
};

class GoodAssignment : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodAssignment, SetsThatSettingAndNoOther)
{
    const GoodCase& c = GetParam();
    TechniqueSettings settings;
    // Starts non-empty so that the check below proves a successful assignment clears the message
    // left by an earlier refusal.
    std::string refusal = "stale";
    ASSERT_TRUE(applySettingAssignment(settings, c.assignment, refusal)) << refusal;
    EXPECT_EQ(refusal, "");
    // Goes over the whole table rather than the one setting, so an assignment that also writes a
    // neighbouring field fails and names that field's setting.
    for (const TechniqueSettingInfo& info : techniqueSettingTable()) {
        if (std::string(info.name) == c.setting)
            EXPECT_EQ(settingValueText(info, settings), c.text);
        else
            EXPECT_TRUE(isAtDefault(info, settings)) << info.name << " changed too";
    }
}

// The third argument names each test after its row instead of its index, giving for example
// Table/GoodAssignment.SetsThatSettingAndNoOther/Fraction.
INSTANTIATE_TEST_SUITE_P(Table, GoodAssignment, ::testing::ValuesIn(goodCases),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    const char* assignment;
    // The complete message, compared character for character, with the offending text repeated as
    // it was typed.
    const char* refusal;
};

// The name ends at the first "=", so "sun.azimuth=90=1" is refused for the value "90=1". Values
// are not trimmed: " 12" gives two spaces after the colon, one from the message and one from the
// value. An empty value leaves the message ending in a colon and a space. Numbers must be plain
// decimals, so a plus sign, hexadecimal, nan and inf are refused, and a choice must be a whole
// number from that setting's own list.
const BadCase badCases[] = {
    {"NoEquals", "sun.azimuth", "Technique setting must be given as NAME=VALUE: sun.azimuth"},
    {"UnknownName", "sun.azimuthh=1", "Unknown technique setting: sun.azimuthh"},
    {"NamesAreCaseSensitive", "Sun.Azimuth=1", "Unknown technique setting: Sun.Azimuth"},
    {"NoName", "=1", "Unknown technique setting: "},
    {"NoValue", "sun.azimuth=", "Technique setting sun.azimuth must be a number between 0 and 360: "},
    {"AboveTheMaximum", "sun.azimuth=361", "Technique setting sun.azimuth must be a number between 0 and 360: 361"},
    {"JustAboveTheMaximum", "sun.azimuth=360.001",
        "Technique setting sun.azimuth must be a number between 0 and 360: 360.001"},
    {"BelowTheMinimum", "sun.elevation=4.99",
        "Technique setting sun.elevation must be a number between 5 and 85: 4.99"},
    {"Negative", "light.ambient=-0.1", "Technique setting light.ambient must be a number between 0 and 1: -0.1"},
    {"NotANumber", "sun.azimuth=nan", "Technique setting sun.azimuth must be a number between 0 and 360: nan"},
    {"Infinite", "lamp.reach=inf", "Technique setting lamp.reach must be a number between 5 and 200: inf"},
    {"NegativeInfinite", "sun.azimuth=-infinity",
        "Technique setting sun.azimuth must be a number between 0 and 360: -infinity"},
    {"BeyondADouble", "terrain.maxDistance=1e400",
        "Technique setting terrain.maxDistance must be a number between 1 and 1000: 1e400"},
    {"TrailingGarbage", "sun.azimuth=12abc", "Technique setting sun.azimuth must be a number between 0 and 360: 12abc"},
    {"TrailingSpace", "sun.azimuth=12 ", "Technique setting sun.azimuth must be a number between 0 and 360: 12 "},
    {"LeadingSpace", "sun.azimuth= 12", "Technique setting sun.azimuth must be a number between 0 and 360:  12"},
    {"PlusSign", "sun.azimuth=+12", "Technique setting sun.azimuth must be a number between 0 and 360: +12"},
    {"Hexadecimal", "sun.azimuth=0x10", "Technique setting sun.azimuth must be a number between 0 and 360: 0x10"},
    {"DecimalComma", "sun.azimuth=12,5", "Technique setting sun.azimuth must be a number between 0 and 360: 12,5"},
    {"SecondEquals", "sun.azimuth=90=1", "Technique setting sun.azimuth must be a number between 0 and 360: 90=1"},
    {"NotAChoice", "sunShadow.filter=2", "Technique setting sunShadow.filter must be one of 1, 4, 9, 16: 2"},
    {"ChoiceWithDecimals", "sunShadow.filter=4.0",
        "Technique setting sunShadow.filter must be one of 1, 4, 9, 16: 4.0"},
    {"ChoiceWithGarbage", "sunShadow.filter=4x", "Technique setting sunShadow.filter must be one of 1, 4, 9, 16: 4x"},
    {"ChoiceBeyondAnInt", "sunShadow.filter=99999999999999999999",
        "Technique setting sunShadow.filter must be one of 1, 4, 9, 16: 99999999999999999999"},
    {"ChoiceOfAnotherSetting", "lampShadow.filter=9", "Technique setting lampShadow.filter must be one of 1, 4, 16: 9"},
    {"MapSizeOverToday", "sunShadow.mapSize=8192",
        "Technique setting sunShadow.mapSize must be one of 512, 1024, 2048, 4096: 8192"},
    {"ColourOfTwo", "sun.color=1,1",
        "Technique setting sun.color must be three numbers r,g,b each between 0 and 1: 1,1"},
    {"ColourOfFour", "sun.color=1,1,1,1",
        "Technique setting sun.color must be three numbers r,g,b each between 0 and 1: 1,1,1,1"},
    {"ColourWithATrailingComma", "sun.color=1,1,1,",
        "Technique setting sun.color must be three numbers r,g,b each between 0 and 1: 1,1,1,"},
    {"ColourWithAnEmptyPart", "sun.color=1,,1",
        "Technique setting sun.color must be three numbers r,g,b each between 0 and 1: 1,,1"},
    {"ColourOutOfRangeLast", "lamp.color=0.5,0.5,1.5",
        "Technique setting lamp.color must be three numbers r,g,b each between 0 and 1: 0.5,0.5,1.5"},
    {"ColourNotFinite", "lamp.color=1,nan,1",
        "Technique setting lamp.color must be three numbers r,g,b each between 0 and 1: 1,nan,1"},
    {"ColourWithSpaces", "sun.color=1, 1, 1",
        "Technique setting sun.color must be three numbers r,g,b each between 0 and 1: 1, 1, 1"},
    {"PolicyInCapitals", "shadow.redraw=Whole", "Technique setting shadow.redraw must be incremental or whole: Whole"},
    {"PolicyEmpty", "shadow.redraw=", "Technique setting shadow.redraw must be incremental or whole: "},
    {"PolicyWithSpace", "shadow.redraw=whole ",
        "Technique setting shadow.redraw must be incremental or whole: whole "},
};

class BadAssignment : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadAssignment, IsRefusedWithItsLineAndChangesNothing)
{
    const BadCase& c = GetParam();
    // Begins away from the defaults so that a refusal that reset a field would show as well as one
    // that wrote the bad value.
    const TechniqueSettings before = allChanged();
    TechniqueSettings settings = before;
    std::string refusal;
    EXPECT_FALSE(applySettingAssignment(settings, c.assignment, refusal));
    EXPECT_EQ(refusal, c.refusal);
    // Also catches a half-written colour: "lamp.color=0.5,0.5,1.5" fails only at its last part,
    // and the lamp must still hold 0.1, 0.2, 0.3.
    EXPECT_TRUE(settings == before);
}

INSTANTIATE_TEST_SUITE_P(Table, BadAssignment, ::testing::ValuesIn(badCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TechniqueSettingText, EveryDefaultReadsBackToItsExactValue)
{
    const TechniqueSettings defaults;
    for (const TechniqueSettingInfo& info : techniqueSettingTable()) {
        TechniqueSettings settings = allChanged();
        // Without this the final check could pass on an assignment that did nothing, since the
        // setting would have been at its default from the start.
        ASSERT_FALSE(isAtDefault(info, settings)) << info.name << ": the fixture leaves it at its default";
        const std::string text = settingValueText(info, defaults);
        std::string refusal;
        ASSERT_TRUE(applySettingAssignment(settings, std::string(info.name) + "=" + text, refusal)) << refusal;
        EXPECT_TRUE(isAtDefault(info, settings)) << info.name << "=" << text;
    }
    // The sun's default angles are the town's own direction only when met exactly.
    TechniqueSettings settings = allChanged();
    std::string refusal;
    ASSERT_TRUE(applySettingAssignment(settings, "sun.azimuth=" + settingValueText(*findTechniqueSetting("sun.azimuth"), defaults), refusal));
    ASSERT_TRUE(applySettingAssignment(settings, "sun.elevation=" + settingValueText(*findTechniqueSetting("sun.elevation"), defaults), refusal));
    // The direction checked below depends on the angles being met exactly, so they are compared as
    // bits and not within a tolerance.
    EXPECT_EQ(bitsOf(settings.sunAzimuth), bitsOf(TechniqueSettings::defaultSunAzimuth));
    EXPECT_EQ(bitsOf(settings.sunElevation), bitsOf(TechniqueSettings::defaultSunElevation));
    EXPECT_EQ(sunDirection(settings), glm::vec3(-0.4f, -0.6f, -0.2f));
}

TEST(TechniqueSettingText, EveryFloatOfANumberRangeReadsBackBitForBit)
{
    // Floats spread over each range, its ends and their neighbours: the printed text is short,
    // yet never loses the last bit.
    for (const TechniqueSettingInfo& info : techniqueSettingTable()) {
        // The number member is the one in use only for this kind; the other kinds keep their value
        // through a different member.
        if (info.kind != SettingKind::Number)
            continue;
        // For a range that starts at 0, the neighbour of the minimum is the smallest positive
        // float, about 1.4e-45, which must survive the trip and not be read back as zero.
        std::vector<float> values {info.minimum, info.maximum, std::nextafter(info.minimum, info.maximum),
            std::nextafter(info.maximum, info.minimum)};
        // A fixed seed gives the same values on every run, so a failure can be repeated.
        std::uint32_t state = 12345u;
        for (int i = 0; i < 2000; ++i) {
            // Unsigned arithmetic wraps at 32 bits, which is the modulus this linear congruential
            // generator relies on.
            state = state * 1664525u + 1013904223u;
            // Dropping the low 8 bits leaves 24, which a float holds exactly, so share lies from 0
            // up to but not including 1. The bits dropped are also the least random ones of such a
            // generator.
            const float share = static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
            // For the elevation's range of 5 to 85, a share of 0.5 gives 5 + 0.5 * 80 = 45.
            values.push_back(info.minimum + share * (info.maximum - info.minimum));
        }
        for (const float value : values) {
            // Rounding in the sum above may carry a value past an end of the range, and the parser
            // would rightly refuse it.
            if (value < info.minimum || value > info.maximum)
                continue;
            TechniqueSettings settings;
            // Written straight into the field, so the printed text is tested on the exact float
            // and not on one the parser has already rounded.
            settings.*info.number = value;
            const std::string text = settingValueText(info, settings);
            // Nine significant digits are enough to tell any two floats apart, and with a point
            // and an exponent, as in 1.23456789e-10, that makes 14 characters.
            EXPECT_LE(text.size(), 14u) << text;
            TechniqueSettings readBack = allChanged();
            std::string refusal;
            ASSERT_TRUE(applySettingAssignment(readBack, std::string(info.name) + "=" + text, refusal)) << refusal;
            ASSERT_EQ(bitsOf(readBack.*info.number), bitsOf(value)) << info.name << "=" << text;
        }
    }
}

TEST(TechniqueSettingText, RangesAsTheListShowsThem)
{
    // The list's wording is shorter than that of a refusal: "0 to 360" here against "a number
    // between 0 and 360" there, so a change to one does not show in the tests of the other.
    const struct {
        const char* name;
        const char* range;
    } cases[] = {
        {"sun.azimuth", "0 to 360"},
        {"sun.elevation", "5 to 85"},
        {"sunShadow.filter", "1, 4, 9, 16"},
        {"lampShadow.filter", "1, 4, 16"},
        {"sun.color", "each 0 to 1"},
        {"shadow.redraw", "incremental or whole"},
    };
    for (const auto& c : cases) {
        const TechniqueSettingInfo* info = findTechniqueSetting(c.name);
        // Stops the test before the pointer is followed on the next line, should a name no longer
        // be in the table.
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_EQ(settingRangeText(*info), c.range);
    }
}

} // namespace
