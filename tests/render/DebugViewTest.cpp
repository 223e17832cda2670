/*
 * Checks the parts of the debug views that need no window or GL context. They cover the names and
 * shader definitions of each view, the colours that counts map to, the averaging of overdraw
 * counts per pass, and the line lists drawn for volumes, boxes and spheres. Views are walked
 * through allDebugViews, so a newly listed one is tested for a distinct name and distinct
 * definitions without a change here.
 */
#include "render/DebugView.h"
#include "render/OverdrawTally.h"
#include "render/OverlayLines.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(DebugViewNames, EveryViewParsesBackFromItsName)
{
    std::set<std::string> names;
    std::set<std::string> definitions;
    for (DebugView view : allDebugViews()) {
        const std::string name = debugViewName(view);
        EXPECT_TRUE(names.insert(name).second) << name;
        // Starts at a view other than the expected one, so a parse that returns true without
        // writing its result fails.
        DebugView parsed = view == DebugView::Final ? DebugView::Uv : DebugView::Final;
        // A successful parse has to clear an old message, not just leave it alone.
        std::string error = "stale";
        EXPECT_TRUE(parseDebugView(name, parsed, error)) << name;
        EXPECT_EQ(parsed, view) << name;
        EXPECT_EQ(error, "");
        // Final's empty text counts as one entry, so no other view may have empty definitions.
        EXPECT_TRUE(definitions.insert(debugViewDefinitions(view)).second) << name;
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(debugViewCount));
}

struct RefusedCase {
    const char* name;
    const char* text;
};

// Matching is exact: case and separator both count, and an empty text is not taken as a default.
const RefusedCase refusedCases[] = {
    {"Unknown", "wireframe"},
    {"Empty", ""},
    {"WrongCase", "Albedo"},
    {"Underscore", "shading_normals"},
};

class DebugViewRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(DebugViewRefused, NamesTheViewsAndLeavesTheChoice)
{
    DebugView view = DebugView::Mip;
    std::string error;
    EXPECT_FALSE(parseDebugView(GetParam().text, view, error));
    EXPECT_EQ(view, DebugView::Mip);
    EXPECT_EQ(error, "unknown view: " + std::string(GetParam().text) + " (views: " + debugViewNameList() + ")");
    // The comparison above builds its expected text with debugViewNameList too, so it would not
    // notice a view left out of that list; this loop does.
    for (DebugView known : allDebugViews())
        EXPECT_NE(error.find(debugViewName(known)), std::string::npos) << debugViewName(known);
}

INSTANTIATE_TEST_SUITE_P(Names, DebugViewRefused, ::testing::ValuesIn(refusedCases),
    [](const auto& info) { return std::string(info.param.name); });

// Final compiles the default programs unchanged; the others put two whole lines after the
// version line, the general marker and their own.
TEST(DebugViewDefinitions, FinalAddsNothingAndTheOthersAddTwoLines)
{
    EXPECT_EQ(debugViewDefinitions(DebugView::Final), "");
    EXPECT_EQ(debugViewDefinitions(DebugView::ShadingNormals), "#define DEBUG_VIEW\n#define DEBUG_VIEW_SHADING_NORMALS\n");
    for (DebugView view : allDebugViews()) {
        if (view == DebugView::Final)
            continue;
        const std::string text = debugViewDefinitions(view);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(text.rfind("#define DEBUG_VIEW\n#define DEBUG_VIEW_", 0), 0u) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    }
}

struct CountCase {
    const char* name;
    int count;
    glm::vec3 colour;
};

// The ramp begins at a count of 1, which keeps 0 apart as black; counts above rampTop stay at the
// ramp's end.
const CountCase countCases[] = {
    {"NoneIsBlack", 0, glm::vec3(0.0f)},
    {"OneIsTheRampStart", 1, debugRamp(0.0f)},
    {"TopIsTheRampEnd", overdraw::rampTop, debugRamp(1.0f)},
    {"MoreThanTopIsTop", overdraw::rampTop + 40, debugRamp(1.0f)},
};

class OverdrawColours : public ::testing::TestWithParam<CountCase> {};

TEST_P(OverdrawColours, MapCountsOntoTheRamp)
{
    const glm::vec3 colour = overdraw::countColour(GetParam().count);
    for (int c = 0; c < 3; ++c)
        EXPECT_FLOAT_EQ(colour[c], GetParam().colour[c]);
}

INSTANTIATE_TEST_SUITE_P(Counts, OverdrawColours, ::testing::ValuesIn(countCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DebugRamp, RunsFromBlueToRedAndStaysThere)
{
    EXPECT_EQ(debugRamp(0.0f), glm::vec3(0.0f, 0.0f, 0.5f));
    EXPECT_EQ(debugRamp(0.5f), glm::vec3(0.5f, 1.0f, 0.5f));
    EXPECT_EQ(debugRamp(1.0f), glm::vec3(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(debugRamp(-3.0f), debugRamp(0.0f));
    EXPECT_EQ(debugRamp(7.0f), debugRamp(1.0f));
}

// Window counts after each pass of two frames of four pixels: the lit pass starts from zero,
// each later pass adds to what is there, and the shadow passes do not draw into the window.
TEST(OverdrawTallyTest, TakesEachPassesShareOfTheCounts)
{
    OverdrawTally tally;
    // Readings are running totals. Frame one averages 0.5, 1.0 and 1.25 per pixel, so the shares
    // are 0.5, 0.5 and 0.25. Frame two averages 2, 2 and 3, giving 2, 0 and 1: its lit pass is not
    // reduced by the 1.25 that the frame before ended on.
    const std::vector<std::vector<std::uint8_t>> frames[2] = {
        {{1, 1, 0, 0}, {1, 2, 1, 0}, {1, 2, 1, 1}},
        {{2, 2, 2, 2}, {2, 2, 2, 2}, {3, 3, 3, 3}},
    };
    for (const auto& readings : frames) {
        // Large counts on purpose: if a shadow reading were counted, or used as the base for the
        // lit pass, the means below would shift.
        tally.addReading(Pass::DirectionalShadow, {9, 9, 9, 9});
        tally.addReading(Pass::PointShadow, {9, 9, 9, 9});
        tally.addReading(Pass::Lit, readings[0]);
        tally.addReading(Pass::Terrain, readings[1]);
        tally.addReading(Pass::Sky, readings[2]);
    }
    EXPECT_DOUBLE_EQ(tally.meanPerPixel(Pass::Lit), (0.5 + 2.0) / 2.0);
    EXPECT_DOUBLE_EQ(tally.meanPerPixel(Pass::Terrain), (0.5 + 0.0) / 2.0);
    EXPECT_DOUBLE_EQ(tally.meanPerPixel(Pass::Sky), (0.25 + 1.0) / 2.0);
    EXPECT_DOUBLE_EQ(tally.framePerPixel(), (1.25 + 3.0) / 2.0);
    EXPECT_EQ(tally.frames(Pass::Lit), 2);
    EXPECT_EQ(tally.frames(Pass::DirectionalShadow), 0);
    // A pass with no counted frames gives 0, not the result of dividing by zero.
    EXPECT_DOUBLE_EQ(tally.meanPerPixel(Pass::PointShadow), 0.0);
}

// Every line of a volume joins two of its corners along one edge; the set of end points is
// the eight corners.
void expectBoxEdges(const std::vector<OverlayVertex>& vertices, const glm::vec3& low, const glm::vec3& high)
{
    // Twelve edges with two end points each. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    ASSERT_EQ(vertices.size(), 24u);
    for (size_t i = 0; i < vertices.size(); i += 2) {
        const glm::vec3 a = vertices[i].position;
        const glm::vec3 b = vertices[i + 1].position;
        int differing = 0;
        for (int axis = 0; axis < 3; ++axis) {
            for (const glm::vec3& p : {a, b})
                EXPECT_TRUE(std::abs(p[axis] - low[axis]) < 1e-4f || std::abs(p[axis] - high[axis]) < 1e-4f)
                    << "vertex " << i << " axis " << axis;
            if (std::abs(a[axis] - b[axis]) > 1e-4f)
                ++differing;
        }
        // One differing axis means an edge; a face diagonal would differ in two and a line through
        // the box in three.
        EXPECT_EQ(differing, 1) << "line " << i / 2;
    }
}

TEST(OverlayLinesTest, TheSunsBoxIsWhatItsMatrixSees)
{
    // Looking down -y from y = 10 over x in [-3, 3], z in [-2, 2], 1 to 9 units away.
    const glm::mat4 toClip = glm::ortho(-3.0f, 3.0f, -2.0f, 2.0f, 1.0f, 9.0f)
        * glm::lookAt(glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f));
    OverlayLines lines;
    lines.addClipVolume(toClip, overlay::sunColour);
    // The near plane, 1 unit below y = 10, gives the high y of 9, and the far plane, 9 units
    // below, gives the low y of 1.
    expectBoxEdges(lines.vertices, glm::vec3(-3.0f, 1.0f, -2.0f), glm::vec3(3.0f, 9.0f, 2.0f));
    for (const OverlayVertex& vertex : lines.vertices)
        EXPECT_EQ(vertex.colour, overlay::sunColour);
}

TEST(OverlayLinesTest, BoxesHaveTwelveEdgesAndEmptyOnesNone)
{
    OverlayLines lines;
    lines.addBox(shadow::Box(), overlay::boundsColour);
    EXPECT_TRUE(lines.vertices.empty());
    shadow::Box box;
    // Neither point is the low or the high corner, so the expected box takes its limits axis by
    // axis from both.
    box.add(glm::vec3(1.0f, 2.0f, 3.0f));
    box.add(glm::vec3(-1.0f, 0.5f, 4.0f));
    lines.addBox(box, overlay::boundsColour);
    expectBoxEdges(lines.vertices, glm::vec3(-1.0f, 0.5f, 3.0f), glm::vec3(1.0f, 2.0f, 4.0f));
}

TEST(OverlayLinesTest, TheLampsReachIsThreeClosedCirclesAtItsRadius)
{
    OverlayLines lines;
    const glm::vec3 centre(2.0f, -1.0f, 5.0f);
    lines.addSphere(centre, 25.0f, overlay::lampColour);
    ASSERT_EQ(lines.vertices.size(), static_cast<size_t>(3 * 2 * overlay::circleSegments));
    for (const OverlayVertex& vertex : lines.vertices)
        EXPECT_NEAR(glm::length(vertex.position - centre), 25.0f, 1e-3f);
    // Each circle ends where it began, and stays in its plane through the centre.
    for (int circle = 0; circle < 3; ++circle) {
        // Relies on the circles being stored one after another, the first at constant x, then y,
        // then z, so that the circle's number is also the axis checked below.
        const size_t first = static_cast<size_t>(circle * 2 * overlay::circleSegments);
        const size_t last = first + static_cast<size_t>(2 * overlay::circleSegments) - 1;
        EXPECT_NEAR(glm::length(lines.vertices[first].position - lines.vertices[last].position), 0.0f, 1e-3f);
        for (size_t i = first; i <= last; ++i)
            EXPECT_NEAR(lines.vertices[i].position[circle], centre[circle], 1e-4f);
    }
}

} // namespace
