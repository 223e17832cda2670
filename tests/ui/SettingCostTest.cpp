#include "ui/SettingCost.h"

#include "render/TechniqueSettingTable.h"
#include "render/TechniqueSettingText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

struct Frames {
    int count;
    float milliseconds;
};

// Frames in runs, each run many frames of one time.
void draw(SettingCost& cost, const std::vector<Frames>& runs)
{
    for (const Frames& run : runs)
        for (int i = 0; i < run.count; ++i)
            cost.addFrame(run.milliseconds);
}

TechniqueSettings withAmbient(float ambient)
{
    TechniqueSettings settings;
    settings.ambient = ambient;
    return settings;
}

constexpr int skip = SettingCost::skippedFrames;
constexpr int measured = SettingCost::measuredFrames;

// Each case: the frames before a change, after it, and the medians the result must show.
struct MedianCase {
    const char* name;
    std::vector<Frames> before;
    std::vector<Frames> after;
    double beforeMilliseconds;
    double afterMilliseconds;
};

TEST(SettingCost, MeasuresTheMedianOfTheSteadyFramesBeforeAndTheSettledFramesAfter)
{
    const std::vector<MedianCase> cases = {
        {"a plain doubling", {{measured, 10.0f}}, {{skip + measured, 20.0f}}, 10.0, 20.0},
        // A few spikes move neither median.
        {"spikes", {{measured - 3, 10.0f}, {3, 90.0f}}, {{skip, 20.0f}, {measured - 2, 20.0f}, {2, 95.0f}}, 10.0, 20.0},
        // Only the latest frames before the change count: older ones came with other settings.
        {"the latest before", {{40, 50.0f}, {measured, 10.0f}}, {{skip + measured, 12.0f}}, 10.0, 12.0},
        // The first frames after the change build a variant or redraw a map whole: left out.
        // Counted, they would take the place of the last fast frames and the median would be 30.
        {"the first after skipped", {{measured, 10.0f}}, {{skip, 500.0f}, {measured / 2, 30.0f}, {measured / 2, 20.0f}},
            10.0, 20.0},
    };
    for (const MedianCase& c : cases) {
        SCOPED_TRACE(c.name);
        SettingCost cost;
        EXPECT_FALSE(cost.observe(withAmbient(0.2f), false)) << "the first settings are learnt, not a change";
        draw(cost, c.before);
        ASSERT_TRUE(cost.observe(withAmbient(0.5f), false));
        EXPECT_TRUE(cost.measuring());
        EXPECT_EQ(cost.framesToGo(), skip + measured);
        std::vector<Frames> allButLast = c.after;
        --allButLast.back().count;
        draw(cost, allButLast);
        ASSERT_TRUE(cost.results().empty()) << "shown only once all its frames are drawn";
        EXPECT_EQ(cost.framesToGo(), 1);
        cost.addFrame(c.after.back().milliseconds);
        ASSERT_EQ(cost.results().size(), 1u);
        EXPECT_FALSE(cost.measuring());
        const SettingCost::Result& result = cost.results().back();
        EXPECT_EQ(result.from, withAmbient(0.2f));
        EXPECT_EQ(result.to, withAmbient(0.5f));
        EXPECT_DOUBLE_EQ(result.beforeMilliseconds, c.beforeMilliseconds);
        EXPECT_DOUBLE_EQ(result.afterMilliseconds, c.afterMilliseconds);
    }
}

TEST(SettingCost, AHeldSliderIsOneChangeOnceReleasedAndItsFramesAreNotSteady)
{
    SettingCost cost;
    cost.observe(withAmbient(0.2f), false);
    draw(cost, {{measured, 10.0f}});
    // Moving: every value on the way is drawn, none is a change, none of its frames a baseline.
    for (float value : {0.3f, 0.4f, 0.6f}) {
        EXPECT_FALSE(cost.observe(withAmbient(value), true));
        draw(cost, {{20, 80.0f}});
    }
    EXPECT_FALSE(cost.measuring());
    EXPECT_TRUE(cost.observe(withAmbient(0.6f), false));
    ASSERT_TRUE(cost.measuring());
    EXPECT_EQ(cost.measuringFrom(), withAmbient(0.2f));
    draw(cost, {{skip + measured, 15.0f}});
    ASSERT_EQ(cost.results().size(), 1u);
    EXPECT_DOUBLE_EQ(cost.results().back().beforeMilliseconds, 10.0);
    EXPECT_EQ(cost.results().back().to, withAmbient(0.6f));

    // Held and brought back where it was: no change, and the frames of the way there are not
    // taken for the next baseline.
    EXPECT_FALSE(cost.observe(withAmbient(0.9f), true));
    draw(cost, {{measured, 70.0f}});
    EXPECT_FALSE(cost.observe(withAmbient(0.6f), false));
    EXPECT_FALSE(cost.measuring());
    draw(cost, {{skip, 70.0f}});
    ASSERT_TRUE(cost.observe(withAmbient(0.1f), false));
    draw(cost, {{skip + measured, 15.0f}});
    ASSERT_EQ(cost.results().size(), 2u);
    EXPECT_DOUBLE_EQ(cost.results().back().beforeMilliseconds, 15.0);
}

TEST(SettingCost, AChangeBeforeTheLastSettledIsMeasuredWithItAgainstTheFramesBeforeTheFirst)
{
    SettingCost cost;
    TechniqueSettings start;
    cost.observe(start, false);
    draw(cost, {{measured, 10.0f}});
    TechniqueSettings first = start;
    first.sunMapSize = 1024;
    ASSERT_TRUE(cost.observe(first, false));
    draw(cost, {{skip + measured - 10, 8.0f}});
    TechniqueSettings second = first;
    second.lampShadowFilter = 16;
    ASSERT_TRUE(cost.observe(second, false));
    EXPECT_EQ(cost.framesToGo(), skip + measured) << "the frames count again from the second change";
    EXPECT_EQ(cost.measuringFrom(), start);
    EXPECT_EQ(cost.measuringTo(), second);
    draw(cost, {{skip + measured, 9.0f}});
    ASSERT_EQ(cost.results().size(), 1u);
    const SettingCost::Result& both = cost.results().back();
    EXPECT_EQ(both.from, start);
    EXPECT_EQ(both.to, second);
    EXPECT_DOUBLE_EQ(both.beforeMilliseconds, 10.0);
    EXPECT_DOUBLE_EQ(both.afterMilliseconds, 9.0) << "none of the frames between the changes";

    // Changed and changed back before it settled: nothing to measure, and the steady frames
    // before it still stand for the settings.
    TechniqueSettings third = second;
    third.normalStrength = 0.5f;
    ASSERT_TRUE(cost.observe(third, false));
    draw(cost, {{3, 40.0f}});
    EXPECT_TRUE(cost.observe(second, false));
    EXPECT_FALSE(cost.measuring());
    draw(cost, {{skip, 40.0f}});
    ASSERT_TRUE(cost.observe(third, false));
    draw(cost, {{skip + measured, 11.0f}});
    ASSERT_EQ(cost.results().size(), 2u);
    EXPECT_DOUBLE_EQ(cost.results().back().beforeMilliseconds, 9.0);
    EXPECT_EQ(cost.results().back().from, second);
}

TEST(SettingCost, InvalidFrameTimesAreNotFrames)
{
    SettingCost cost;
    cost.observe(withAmbient(0.2f), false);
    ASSERT_TRUE(cost.observe(withAmbient(0.3f), false));
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        cost.addFrame(bad);
    EXPECT_EQ(cost.framesToGo(), skip + measured);
    draw(cost, {{skip + measured, 5.0f}});
    ASSERT_EQ(cost.results().size(), 1u);
    EXPECT_TRUE(std::isnan(cost.results().back().beforeMilliseconds)) << "no frame came before the change";
    EXPECT_NE(settingCostLine(cost.results().back()).find(": frame ? ms -> 5.00 ms"), std::string::npos);
}

TEST(SettingCost, TheLineNamesEachChangedSettingWithItsValuesAndTheMedians)
{
    const TechniqueSettingInfo& elevation = *findTechniqueSetting("sun.elevation");
    const TechniqueSettingInfo& redraw = *findTechniqueSetting("shadow.redraw");
    const TechniqueSettings from;
    TechniqueSettings to;
    to.sunElevation = 40.0f;
    to.shadowRedraw = ShadowRedrawPolicy::Whole;
    SettingCost::Result result {from, to, 12.5, 14.25};
    EXPECT_EQ(settingCostLine(result),
        "sun.elevation: " + settingValueText(elevation, from) + " -> " + settingValueText(elevation, to)
            + ", shadow.redraw: " + settingValueText(redraw, from) + " -> " + settingValueText(redraw, to)
            + ": frame 12.50 ms -> 14.25 ms");

    // Reset all or a file loaded may change many: the first few are named, the rest counted.
    TechniqueSettings many;
    many.sunAzimuth = 90.0f;
    many.sunElevation = 30.0f;
    many.ambient = 0.5f;
    many.lampReach = 20.0f;
    many.normalStrength = 0.0f;
    const std::string text = settingChangeText(many, TechniqueSettings());
    EXPECT_EQ(text.find("sun.azimuth: "), 0u);
    EXPECT_NE(text.find("lamp.reach: "), std::string::npos);
    EXPECT_EQ(text.find("light.ambient"), std::string::npos);
    const std::string counted = " and 2 more";
    ASSERT_GT(text.size(), counted.size());
    EXPECT_EQ(text.substr(text.size() - counted.size()), counted) << text;
}

} // namespace
