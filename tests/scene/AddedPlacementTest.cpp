/*
 * Checks the arithmetic that decides how large an opened model becomes, where it stands and what
 * it is called, without a window or a model file. Each group is a table of named cases and one
 * test body that runs for every row, so a new case is one more line in the table. The ground is
 * passed in as a function of x and z, which lets a case use a plane, a slope, a thin ridge or no
 * ground at all. Points on the ground are vec2 values whose y is the world's z.
 */
#include "scene/AddedPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using placement::HeightQuery;

const float infinity = std::numeric_limits<float>::infinity();

struct ScaleCase {
    const char* name;
    glm::vec3 boundsMin;
    glm::vec3 boundsMax;
    float expected;
};

// The factor is 4 divided by the largest side: the box from (-1, 0, -50) to (1, 10, 50) is 100
// long, so 4 / 100 = 0.04. With a side of zero or infinity the division gives no usable scale, and
// the size is left as it is.
const ScaleCase scaleCases[] = {
    {"UnitCubeGrows", {0, 0, 0}, {1, 1, 1}, 4.0f},
    {"LargestSideDecidesAnyAxis", {-1, 0, -50}, {1, 10, 50}, 0.04f},
    {"TallAndThin", {-0.1f, -3, -0.1f}, {0.1f, 5, 0.1f}, 0.5f},
    {"ExactlyThePlacedSizeStays", {2, 2, 2}, {6, 3, 3}, 1.0f},
    {"FlatPlaneUsesItsSpan", {-10, 0, -5}, {10, 0, 5}, 0.2f},
    {"SinglePointKeepsItsSize", {1, 1, 1}, {1, 1, 1}, 1.0f},
    {"InfiniteBoxKeepsItsSize", {0, 0, 0}, {infinity, 1, 1}, 1.0f},
};

class FitScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(FitScale, MakesTheLargestSideFourUnits)
{
    const ScaleCase& c = GetParam();
    EXPECT_FLOAT_EQ(placement::fitScale(c.boundsMin, c.boundsMax), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Boxes, FitScale, testing::ValuesIn(scaleCases), [](const auto& info) { return info.param.name; });

// A slope rising along x, and a bump: the ground under the centre decides, not under the origin.
float slope(float x, float) { return 0.5f * x; }
float flatAt(float height) { return height; }

// A case gives the box and the ground but no expected origin; the test works out from the returned
// origin where the box ends up.
struct StandCase {
    const char* name;
    glm::vec3 boundsMin;
    glm::vec3 boundsMax;
    glm::vec2 groundPoint;
    HeightQuery height;
};

// In the slope case the box is 2 wide, so the scale is 2 and its middle lies 8 from the origin
// along x. To stand over x = 10 the origin goes to x = 2, but the height is taken at 10, where the
// slope is 5, and not at 2, where it is 1.
const StandCase standCases[] = {
    {"OriginAtTheBase", {-1, 0, -1}, {1, 2, 1}, {5, 7}, [](float, float) { return flatAt(3.0f); }},
    {"OriginFarFromTheModel", {100, 40, -300}, {101, 41, -299}, {0, 0}, [](float, float) { return flatAt(-84.0f); }},
    {"HangingBelowItsOrigin", {-1, -6, -1}, {1, -2, 1}, {2, -3}, [](float, float) { return flatAt(1.0f); }},
    {"OnASlopeTheCentreCounts", {3, 0, 0}, {5, 1, 1}, {10, 4}, slope},
    {"WithoutAGroundOnZero", {-1, -1, -1}, {1, 1, 1}, {4, 4}, nullptr},
};

class StandingPosition : public testing::TestWithParam<StandCase> {};

TEST_P(StandingPosition, PutsTheBoxCentredOverThePointWithItsLowestPointOnTheGround)
{
    const StandCase& c = GetParam();
    const float scale = placement::fitScale(c.boundsMin, c.boundsMax);
    const glm::vec3 origin = placement::standingPosition(c.boundsMin, c.boundsMax, scale, c.groundPoint, c.height);
    const glm::vec3 worldMin = origin + scale * c.boundsMin;
    const glm::vec3 worldMax = origin + scale * c.boundsMax;
    const glm::vec3 centre = 0.5f * (worldMin + worldMax);
    // Without a height function the ground counts as 0, the same rule the placement has to follow.
    const float ground = c.height ? c.height(c.groundPoint.x, c.groundPoint.y) : 0.0f;
    EXPECT_NEAR(centre.x, c.groundPoint.x, 1e-3f);
    EXPECT_NEAR(centre.z, c.groundPoint.y, 1e-3f);
    EXPECT_NEAR(worldMin.y, ground, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Models, StandingPosition, testing::ValuesIn(standCases),
    [](const auto& info) { return info.param.name; });

struct RowCase {
    const char* name;
    std::size_t count;
    glm::vec3 eye;
    glm::vec3 front;
    std::vector<glm::vec2> expected;
};

// The town's camera start looks along +z, 15 degrees down; its right is then -x.
const glm::vec3 startFront(0.0f, -0.258819f, 0.965926f);

// The row lies 12 ahead along the level part of the view, with 5 between neighbours and its middle
// on the view's line. Two files from x = 15 stand 2.5 to either side; the first is the left one,
// at 17.5, because right is -x here. Looking straight down leaves no level direction, so +z is
// taken: 1 + 12 = 13.
const RowCase rowCases[] = {
    {"NoFile", 0, {15, 10, -2}, startFront, {}},
    {"OneFileStraightAhead", 1, {15, 10, -2}, startFront, {{15, 10}}},
    {"TwoFilesEitherSide", 2, {15, 10, -2}, startFront, {{17.5f, 10}, {12.5f, 10}}},
    {"ThreeFilesLeftToRight", 3, {15, 10, -2}, startFront, {{20, 10}, {15, 10}, {10, 10}}},
    {"LookingAlongXTheRowRunsAlongZ", 2, {0, 0, 0}, {1, 0, 0}, {{12, -2.5f}, {12, 2.5f}}},
    {"StraightDownFallsBackOnZ", 1, {1, 5, 1}, {0, -1, 0}, {{1, 13}}},
};

class StartRow : public testing::TestWithParam<RowCase> {};

TEST_P(StartRow, StandsTheFilesSideBySideAheadOfTheStart)
{
    const RowCase& c = GetParam();
    const std::vector<glm::vec2> row = placement::startRow(c.count, c.eye, c.front);
    // Stops at a wrong count, since the loop reads the expected points by the same index.
    ASSERT_EQ(row.size(), c.expected.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
        EXPECT_NEAR(row[i].x, c.expected[i].x, 1e-4f) << "file " << i;
        EXPECT_NEAR(row[i].y, c.expected[i].y, 1e-4f) << "file " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, StartRow, testing::ValuesIn(rowCases), [](const auto& info) { return info.param.name; });

// A ridge 3 high between x = 9.9 and x = 10.1 on flat ground at 0: thinner than a march step.
float ridge(float x, float) { return x > 9.9f && x < 10.1f ? 3.0f : 0.0f; }

// The tolerance is part of the case: a crossing found by searching along the ray is less exact
// than the point taken when there is none.
struct DropCase {
    const char* name;
    glm::vec3 eye;
    glm::vec3 front;
    HeightQuery height;
    glm::vec2 expected;
    float tolerance;
};

// The search goes 50 along the ray. From a height of 35 at 45 degrees the ground is 49.5 away and
// is found; from 60 it is 84.9 away, and the point 8 ahead on the level is used instead. On the
// slope, a level view at height 10 meets 0.5 * x at x = 20. In the ridge case a march that stepped
// over the ridge would find nothing behind it and answer 8 instead of 9.9.
const DropCase dropCases[] = {
    {"LooksDownAtFlatGround", {0, 10, 0}, glm::normalize(glm::vec3(1, -1, 0)), [](float, float) { return 0.0f; },
        {10, 0}, 1e-3f},
    {"MeetsARaisedGround", {0, 10, 0}, glm::normalize(glm::vec3(0, -1, 1)), [](float, float) { return 4.0f; },
        {0, 6}, 1e-3f},
    {"MeetsARisingSlope", {0, 10, 0}, {1, 0, 0}, slope, {20, 0}, 1e-3f},
    {"LevelViewNeverMeetsFlatGround", {0, 10, 0}, {0, 0, 1}, [](float, float) { return 0.0f; }, {0, 8}, 1e-4f},
    {"GroundFartherThanFiftyFallsBack", {0, 60, 0}, glm::normalize(glm::vec3(1, -1, 0)),
        [](float, float) { return 0.0f; }, {8, 0}, 1e-4f},
    {"GroundJustInsideFifty", {0, 35, 0}, glm::normalize(glm::vec3(1, -1, 0)), [](float, float) { return 0.0f; },
        {35, 0}, 1e-3f},
    {"LookingUpFallsBack", {3, 10, 4}, glm::normalize(glm::vec3(0, 1, -1)), [](float, float) { return 0.0f; },
        {3, -4}, 1e-4f},
    {"NoGroundFallsBack", {1, 2, 3}, {1, 0, 0}, nullptr, {9, 3}, 1e-4f},
    {"ZeroDirectionFallsBackOnZ", {1, 2, 3}, {0, 0, 0}, [](float, float) { return 0.0f; }, {1, 11}, 1e-4f},
    {"EyeUnderTheGroundIsItsOwnPoint", {2, -1, 5}, {1, 0, 0}, [](float, float) { return 0.0f; }, {2, 5}, 1e-4f},
    {"StopsAtTheFirstCrossing", {0, 2, 0}, {1, 0, 0}, ridge, {9.9f, 0}, 2e-3f},
};

class DropPoint : public testing::TestWithParam<DropCase> {};

TEST_P(DropPoint, IsWhereTheViewsCentreMeetsTheGroundOrEightAhead)
{
    const DropCase& c = GetParam();
    const glm::vec2 point = placement::dropPoint(c.eye, c.front, c.height);
    EXPECT_NEAR(point.x, c.expected.x, c.tolerance);
    EXPECT_NEAR(point.y, c.expected.y, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Views, DropPoint, testing::ValuesIn(dropCases), [](const auto& info) { return info.param.name; });

struct NameCase {
    const char* name;
    std::string fileName;
    std::vector<std::string> taken;
    std::string expected;
};

// Copies count from 2 and take the lowest free number, so a gap left by a removed object is used
// again. Blanks are replaced before the comparison: "a\tb.obj" becomes "a_b.obj", which is taken,
// and so gets #2.
const NameCase nameCases[] = {
    {"FreeNameAsItIs", "Duck.gltf", {"house1", "well"}, "Duck.gltf"},
    {"SecondCopy", "Duck.gltf", {"Duck.gltf"}, "Duck.gltf#2"},
    {"ThirdCopy", "Duck.gltf", {"Duck.gltf", "Duck.gltf#2"}, "Duck.gltf#3"},
    {"GapIsFilled", "Duck.gltf", {"Duck.gltf", "Duck.gltf#3"}, "Duck.gltf#2"},
    {"TownNameTaken", "well", {"well"}, "well#2"},
    {"BlanksBecomeUnderscores", "Medieval tower.dae", {}, "Medieval_tower.dae"},
    {"TabsToo", "a\tb.obj", {"a_b.obj"}, "a_b.obj#2"},
    {"NoNameAtAll", "", {}, "model"},
};

class UniqueName : public testing::TestWithParam<NameCase> {};

TEST_P(UniqueName, NamesTheObjectAfterItsFile)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(placement::uniqueName(c.fileName, c.taken), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Files, UniqueName, testing::ValuesIn(nameCases), [](const auto& info) { return info.param.name; });

} // namespace
