/*
 * Checks where the dividing line of a split view falls in pixel columns, and how the right part's
 * settings and debug view are built from a run and a list of assignments. Column cases come from a
 * table and go straight through splitColumns. The ComparisonSplit tests pass comparisonSplit a
 * run, its debug choice, assignments and a small assigning function, then look at the SplitView
 * and refusal text it fills in. A refused assignment must leave nothing of the earlier ones
 * behind.
 */
#include "app/SplitView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The line is expected as a half-open range, one column to each side of the rounded divider and
// cut to the width. For 0.5 of 800 the divider is at 400, giving 399 to 401; for 1.0 it is at 800,
// so 801 is cut to 800 and one column is left.
struct ColumnsCase {
    const char* name;
    float divider;
    int width;
    int lineBegin;
    int lineEnd;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ColumnsCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ColumnsCase& c, std::ostream* out) { *out << c.name; }

// Dividers outside 0 to 1 give the same columns as the nearer edge, and a NaN gives those of the
// left edge. A width of 0 gives an empty range, since there is no column to draw in.
const ColumnsCase columnsCases[] = {
    {"Middle", 0.5f, 800, 399, 401},
    {"AThird", 0.3f, 256, 76, 78},   // 76.8 rounds to 77
    {"OddWidth", 0.5f, 255, 127, 129}, // 127.5 rounds away from zero
    {"LeftEdge", 0.0f, 800, 0, 1},
    {"RightEdge", 1.0f, 800, 799, 800},
    {"BelowZero", -2.0f, 800, 0, 1},
    {"PastOne", 3.0f, 800, 799, 800},
    {"NotANumber", std::numeric_limits<float>::quiet_NaN(), 800, 0, 1},
    {"NoWidth", 0.5f, 0, 0, 0},
    {"OnePixel", 0.5f, 1, 0, 1},
};

class SplitColumnsCase : public ::testing::TestWithParam<ColumnsCase> {};

TEST_P(SplitColumnsCase, LineStandsAtTheDivider)
{
    const ColumnsCase& c = GetParam();
    const SplitColumns columns = splitColumns(c.divider, c.width);
    EXPECT_EQ(columns.lineBegin, c.lineBegin);
    EXPECT_EQ(columns.lineEnd, c.lineEnd);
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique
// within the table.
INSTANTIATE_TEST_SUITE_P(Dividers, SplitColumnsCase, ::testing::ValuesIn(columnsCases),
    [](const ::testing::TestParamInfo<ColumnsCase>& info) { return std::string(info.param.name); });

// A stand-in for the program's parser that knows two settings, so the split's own part is
// what is looked at: which settings and view the right part starts from and in what order the
// assignments go.
bool assignForTest(TechniqueSettings& settings, const std::string& assignment, std::string& refusal)
{
    // rfind with position 0 can match only at the start, which makes it a prefix test. The 14
    // below is the length of "light.ambient=", so substr leaves just the number; the 18 further
    // down does the same for the longer prefix.
    if (assignment.rfind("light.ambient=", 0) == 0) {
        settings.ambient = std::stof(assignment.substr(14));
        return true;
    }
    if (assignment.rfind("sunShadow.mapSize=", 0) == 0) {
        settings.sunMapSize = std::stoi(assignment.substr(18));
        return true;
    }
    // A "view=" assignment would be refused here too, so the rows with views pass only if
    // comparisonSplit deals with views itself.
    refusal = "unknown setting in " + assignment;
    return false;
}

TEST(ComparisonSplit, RightPartIsTheRunChangedByEachAssignment)
{
    TechniqueSettings run;
    run.sunMapSize = 1024; // the run's own --set
    DebugChoice runDebug;
    runDebug.view = DebugView::Albedo;
    runDebug.toneMapping = true;
    runDebug.overlays.lightVolumes = true;

    struct Row {
        const char* name;
        std::vector<std::string> assignments;
        float ambient;
        int sunMapSize;
        DebugView view;
    };
    // In TheLaterWins the ambient goes to 0.5 and then 0.7 while the view goes to sun and then
    // lamp, so settings and views can be mixed and the last of each kind counts.
    const Row rows[] = {
        {"OneSetting", {"light.ambient=0.5"}, 0.5f, 1024, DebugView::Albedo},
        {"AViewOnly", {"view=normals"}, run.ambient, 1024, DebugView::Normals},
        {"ASettingAndAView", {"sunShadow.mapSize=512", "view=final"}, run.ambient, 512, DebugView::Final},
        {"TheLaterWins", {"light.ambient=0.5", "view=sun", "light.ambient=0.7", "view=lamp"}, 0.7f, 1024,
            DebugView::Lamp},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SplitView split;
        // Starts away from the middle, so the 0.5 expected below must have been set by
        // comparisonSplit.
        split.divider = 0.2f;
        std::string refusal;
        ASSERT_TRUE(comparisonSplit(run, runDebug, row.assignments, assignForTest, split, refusal)) << refusal;
        EXPECT_TRUE(split.on);
        EXPECT_FLOAT_EQ(split.divider, 0.5f);
        EXPECT_FLOAT_EQ(split.right.ambient, row.ambient);
        EXPECT_EQ(split.right.sunMapSize, row.sunMapSize);
        EXPECT_EQ(split.rightDebug.view, row.view);
        // What the assignments do not name stays the run's.
        EXPECT_TRUE(split.rightDebug.toneMapping);
        EXPECT_TRUE(split.rightDebug.overlays.lightVolumes);
        EXPECT_EQ(split.right.sunShadowFilter, run.sunShadowFilter);
    }
}

TEST(ComparisonSplit, RefusedAssignmentLeavesTheSplitOffWithItsLine)
{
    const TechniqueSettings run;
    const DebugChoice runDebug;
    struct Row {
        const char* name;
        std::vector<std::string> assignments;
        const char* refusalHas;
    };
    // The first row has a valid assignment before the refused one, which would show if
    // half-applied settings were kept. An empty view name must be answered with text that mentions
    // "final", one of the accepted names.
    const Row rows[] = {
        {"UnknownSetting", {"light.ambient=0.5", "sun.wobble=2"}, "sun.wobble"},
        {"UnknownView", {"view=sideways"}, "sideways"},
        {"EmptyView", {"view="}, "final"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SplitView split;
        std::string refusal;
        EXPECT_FALSE(comparisonSplit(run, runDebug, row.assignments, assignForTest, split, refusal));
        EXPECT_NE(refusal.find(row.refusalHas), std::string::npos) << refusal;
        EXPECT_FALSE(split.on);
        // Compared with fresh defaults: the ambient of 0.5 accepted earlier in the first row must
        // not appear here.
        EXPECT_EQ(split.right, TechniqueSettings());
    }
}

} // namespace
