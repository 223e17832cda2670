/*
 * Runs tables of cases through the functions that decide how large an opened model is, where it
 * stands, which way it turns and what it is called. No graphics context is needed: the ground is
 * passed in as a height function, and a null one means there is no ground. Points on the ground
 * are pairs of world x and z. The standing and facing results are also put through
 * composeObjectMatrix, so the placement and the object's matrix have to agree on the sense of a
 * turn. The tables are constant, so the cases can run in any order.
 */
#include "scene/AddedPlacement.h"

#include "scene/ObjectTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using placement::HeightQuery;

// Gives a box with an endless side, for which a scale of 4 / infinity = 0 would make the model
// vanish.
const float infinity = std::numeric_limits<float>::infinity();

struct ScaleCase {
    // Becomes the last part of the test's name, so here and in the other tables it must be unique
    // and made of letters and digits.
    const char* name;
    glm::vec3 boundsMin;
    glm::vec3 boundsMax;
    float expected;
};

// The scale is 4 divided by the largest side: 100 deep gives 0.04, 8 high gives 0.5 and 20 wide
// gives 0.2. A box with no size or an infinite one has no usable quotient and keeps the scale 1.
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

// The lambda names each case after its table entry, so a failure reads
// Boxes/FitScale.MakesTheLargestSideFourUnits/UnitCubeGrows and not a bare index.
INSTANTIATE_TEST_SUITE_P(Boxes, FitScale, testing::ValuesIn(scaleCases), [](const auto& info) { return info.param.name; });

// A slope rising along x, and a bump: the ground under the centre decides, not under the origin.
float slope(float x, float) { return 0.5f * x; }
float flatAt(float height) { return height; }

// The bounds are in the model's own units, before scaling. The yaw is in degrees and comes last
// with a default, so cases without a turn can leave it out.
struct StandCase {
    const char* name;
    glm::vec3 boundsMin;
    glm::vec3 boundsMax;
    glm::vec2 groundPoint;
    HeightQuery height;
    float yaw = 0.0f;
};

// On the slope the box is 2 wide, so its scale is 2 and its centre lies 8 and 1 from the origin.
// To stand over (10, 4), where the ground is 5, the origin goes to (2, 5, 3). The ground under
// that origin would be 1, which is the wrong height. After a quarter turn the same offset points
// along (1, -8) and the origin goes to (9, 5, 12).
const StandCase standCases[] = {
    {"OriginAtTheBase", {-1, 0, -1}, {1, 2, 1}, {5, 7}, [](float, float) { return flatAt(3.0f); }},
    {"OriginFarFromTheModel", {100, 40, -300}, {101, 41, -299}, {0, 0}, [](float, float) { return flatAt(-84.0f); }},
    {"HangingBelowItsOrigin", {-1, -6, -1}, {1, -2, 1}, {2, -3}, [](float, float) { return flatAt(1.0f); }},
    {"OnASlopeTheCentreCounts", {3, 0, 0}, {5, 1, 1}, {10, 4}, slope},
    {"WithoutAGroundOnZero", {-1, -1, -1}, {1, 1, 1}, {4, 4}, nullptr},
    {"TurnedRoundOriginFarFromTheModel", {100, 40, -300}, {101, 41, -299}, {0, 0}, [](float, float) { return 2.0f; },
        180.0f},
    {"TurnedAQuarterOnASlope", {3, 0, 0}, {5, 1, 1}, {10, 4}, slope, 90.0f},
    {"TurnedAskew", {-1, 0, 2}, {3, 2, 6}, {-7, 1}, [](float, float) { return 0.0f; }, -37.0f},
};

class StandingPosition : public testing::TestWithParam<StandCase> {};

TEST_P(StandingPosition, PutsTheBoxCentredOverThePointWithItsLowestPointOnTheGround)
{
    const StandCase& c = GetParam();
    const float scale = placement::fitScale(c.boundsMin, c.boundsMax);
    const glm::vec3 origin =
        placement::standingPosition(c.boundsMin, c.boundsMax, scale, c.groundPoint, c.height, c.yaw);
    // Where the object's matrix puts the box's centre and its lowest corner.
    const glm::mat4 matrix = composeObjectMatrix(origin, glm::vec3(scale), glm::vec3(0.0f, c.yaw, 0.0f));
    const glm::vec3 centre(matrix * glm::vec4(0.5f * (c.boundsMin + c.boundsMax), 1.0f));
    // A turn about y leaves heights alone, so the minimum corner stays among the lowest ones
    // whatever the yaw.
    const glm::vec3 lowest(matrix * glm::vec4(c.boundsMin, 1.0f));
    // Mirrors the rule under test: without a height function the ground is at 0.
    const float ground = c.height ? c.height(c.groundPoint.x, c.groundPoint.y) : 0.0f;
    EXPECT_NEAR(centre.x, c.groundPoint.x, 1e-3f);
    EXPECT_NEAR(centre.z, c.groundPoint.y, 1e-3f);
    EXPECT_NEAR(lowest.y, ground, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Models, StandingPosition, testing::ValuesIn(standCases),
    [](const auto& info) { return info.param.name; });

// The town's camera start looks along +z, 15 degrees down; its right is then -x. Its view is 60
// degrees high in a square window: tan(30 degrees) either side of the centre.
const glm::vec3 startFront(0.0f, -0.258819f, 0.965926f);
// This is half the view's width at a distance of 1, so the view is 2 * 0.57735 * d wide at
// distance d.
const float squareView = 0.577350f;

// Models are 4 wide and stand 5 apart, so n of them need 5(n - 1) + 4. At 12 ahead the square view
// of 13.9 holds two (9) but not three (14). At 17 ahead its 19.6 holds four (19). With a tangent
// of 1.6 the first row is 38.4 wide and holds seven, which puts slot 2 at 5 left of the centre. A
// row too narrow for one model still gets one.
struct SlotCase {
    const char* name;
    std::size_t slot;
    glm::vec3 eye;
    glm::vec3 front;
    float halfWidthTangent;
    glm::vec2 expected;
};

// 12 ahead the square view is 13.9 wide: two whole models; 17 ahead, 19.6: four.
const SlotCase slotCases[] = {
    {"FirstLeftOfTheCentre", 0, {15, 10, -2}, startFront, squareView, {17.5f, 10}},
    {"SecondRightOfIt", 1, {15, 10, -2}, startFront, squareView, {12.5f, 10}},
    {"ThirdStartsTheNextRowFartherOn", 2, {15, 10, -2}, startFront, squareView, {22.5f, 15}},
    {"SixthEndsThatRow", 5, {15, 10, -2}, startFront, squareView, {7.5f, 15}},
    {"AWideViewHoldsMoreInARow", 2, {15, 10, -2}, startFront, 1.6f, {20, 10}},
    {"ANarrowViewStillHoldsOne", 1, {15, 10, -2}, startFront, 0.05f, {15, 15}},
    {"LookingAlongXTheRowRunsAlongZ", 1, {0, 0, 0}, {1, 0, 0}, squareView, {12, 2.5f}},
    {"StraightDownFallsBackOnZ", 0, {1, 5, 1}, {0, -1, 0}, 0.0f, {1, 13}},
};

class StartSlot : public testing::TestWithParam<SlotCase> {};

TEST_P(StartSlot, StandsTheFilesInRowsAheadOfTheStart)
{
    const SlotCase& c = GetParam();
    const glm::vec2 point = placement::startSlot(c.slot, c.eye, c.front, c.halfWidthTangent);
    EXPECT_NEAR(point.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(point.y, c.expected.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Starts, StartSlot, testing::ValuesIn(slotCases), [](const auto& info) { return info.param.name; });

// Fifty files in a square and in a wide window: each whole model stands inside the view's width
// at its distance, and none stands on another.
TEST(StartSlot, FiftyFilesAllStandInsideTheView)
{
    const glm::vec3 eye(15, 10, -2);
    // The second width is that of a 16 to 9 window with the same height of view.
    for (const float halfWidthTangent : {squareView, squareView * 16.0f / 9.0f}) {
        std::vector<glm::vec2> points;
        for (std::size_t slot = 0; slot < 50; ++slot) {
            const glm::vec2 p = placement::startSlot(slot, eye, startFront, halfWidthTangent);
            // The start looks along z with no x part, so the z difference is the distance ahead
            // and the x difference the distance to the side.
            const float ahead = p.y - eye.z;
            const float across = std::fabs(p.x - eye.x);
            // Half a model is added to the side distance, so its outer edge has to be in view and
            // not just its centre.
            EXPECT_LE(across + 0.5f * placement::placedSize, ahead * halfWidthTangent + 1e-3f)
                << "slot " << slot << " leaves the view " << halfWidthTangent;
            // Compared with all the points placed before it, so models in neighbouring rows are
            // checked as well as those side by side.
            for (const glm::vec2& other : points)
                EXPECT_GE(glm::length(other - p), placement::rowSpacing - 1e-3f) << "slot " << slot;
            points.push_back(p);
        }
        EXPECT_LE(points.back().y - eye.z, 60.0f) << "the rows reach too far back";
    }
}

struct FacingCase {
    const char* name;
    glm::vec2 groundPoint;
    glm::vec3 eye;
    float expectedYaw;
};

// The yaw is the angle of the way to the eye, measured from +z toward +x. From the side slot
// (22.5, 15) the eye lies (-7.5, -17) away, which gives -156.194 degrees. An eye right above gives
// no direction, and the yaw stays 0.
const FacingCase facingCases[] = {
    {"InFrontOfTheTownsStartCameraTurnsRound", {15, 10}, {15, 10, -2}, 180.0f},
    {"CameraOnPlusZNeedsNoTurn", {0, 0}, {0, 3, 8}, 0.0f},
    {"CameraOnPlusX", {0, 0}, {5, 3, 0}, 90.0f},
    {"CameraOnMinusX", {0, 0}, {-5, 3, 0}, -90.0f},
    {"CameraAcrossTheDiagonal", {2, 2}, {-1, 7, 5}, -45.0f},
    {"ASideSlotOfTheStartRowsTurnsToTheEyeToo", {22.5f, 15}, {15, 10, -2}, -156.194f},
    {"CameraRightAboveLeavesItAsItIs", {4, 4}, {4, 10, 4}, 0.0f},
};

class FacingYaw : public testing::TestWithParam<FacingCase> {};

TEST_P(FacingYaw, TurnsTheModelsFrontToTheCamera)
{
    const FacingCase& c = GetParam();
    const float yaw = placement::facingYaw(c.groundPoint, c.eye);
    EXPECT_NEAR(yaw, c.expectedYaw, 1e-3f);
    // The object's matrix with that turn carries the model's +z toward the eye, seen from above.
    const glm::vec3 front(composeObjectMatrix(glm::vec3(0.0f), glm::vec3(1.0f), glm::vec3(0.0f, yaw, 0.0f))
        * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
    const glm::vec2 toEye = glm::vec2(c.eye.x, c.eye.z) - c.groundPoint;
    // With the eye straight above there is no direction to normalize, so only the yaw is checked
    // in that case.
    if (glm::length(toEye) > 0.0f) {
        EXPECT_NEAR(front.x, glm::normalize(toEye).x, 1e-4f);
        EXPECT_NEAR(front.z, glm::normalize(toEye).y, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cameras, FacingYaw, testing::ValuesIn(facingCases), [](const auto& info) { return info.param.name; });

// A ridge 3 high between x = 9.9 and x = 10.1 on flat ground at 0: thinner than a march step.
float ridge(float x, float) { return x > 9.9f && x < 10.1f ? 3.0f : 0.0f; }

// The tolerance differs by case: the fallback points are plain sums, while a crossing with the
// ground is found by a search and is less exact.
struct DropCase {
    const char* name;
    glm::vec3 eye;
    glm::vec3 front;
    HeightQuery height;
    glm::vec2 expected;
    float tolerance;
};

// The limit of fifty is measured along the view, not over the ground: from 35 up at 45 degrees the
// ray is 49.5 long and counts, from 60 up it is 84.9 and doesn't. The fallback is 8 ahead on the
// level, so looking up and along -z from (3, 4) gives (3, -4). On the slope a level ray at height
// 10 meets 0.5x at x = 20.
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
    // The result's y is the world's z, as in the table's expected points.
    EXPECT_NEAR(point.x, c.expected.x, c.tolerance);
    EXPECT_NEAR(point.y, c.expected.y, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Views, DropPoint, testing::ValuesIn(dropCases), [](const auto& info) { return info.param.name; });

// The taken names stand for all the objects in the town, its own as well as opened ones.
struct NameCase {
    const char* name;
    std::string fileName;
    std::vector<std::string> taken;
    std::string expected;
};

// The number added is the lowest free one from 2 up, so a gap left by a removed copy is used
// again. Blanks and tabs are replaced before the name is compared: the file with a tab becomes
// a_b.obj, finds that taken and ends as a_b.obj#2. An empty file name gives model.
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
