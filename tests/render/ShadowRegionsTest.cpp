/*
 * Tests the geometry behind partial shadow redraws: overlap and union of texel rectangles, merging
 * a list of them, and projecting a box to the rectangle it can cover. Tables of small cases with
 * hand-computed results pin down the edges, such as empty rectangles and boxes that cross the near
 * plane. A randomised test then checks the property the redraw relies on: a visible point of a box
 * never lands outside the box's rectangle. Rectangles are half open throughout, with x1 and y1
 * being the first texels no longer covered.
 */
#include "render/ShadowRegions.h"

#include "common/Transforms.h"
#include "scene/Lights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using shadow::Box;
using shadow::TexelRect;

std::string show(const TexelRect& r)
{
    return "[" + std::to_string(r.x0) + ", " + std::to_string(r.y0) + ") - [" + std::to_string(r.x1) + ", "
        + std::to_string(r.y1) + ")";
}

// --- rectangles ---

struct PairCase {
    const char* name;
    TexelRect a;
    TexelRect b;
    bool overlap;
    // The smallest rectangle around both; an empty one adds nothing to it.
    TexelRect united;
};

// {0, 0, 4, 4} covers texels 0 to 3, so a neighbour starting at 4 shares an edge but no texel. A
// rectangle whose x1 lies below its x0, as in {7, 7, 3, 9}, counts as empty.
const PairCase pairCases[] = {
    {"Disjoint", {0, 0, 4, 4}, {10, 10, 12, 12}, false, {0, 0, 12, 12}},
    {"SharingAnEdgeOnly", {0, 0, 4, 4}, {4, 0, 8, 4}, false, {0, 0, 8, 4}},
    {"SharingOneTexel", {0, 0, 4, 4}, {3, 3, 8, 8}, true, {0, 0, 8, 8}},
    {"Nested", {0, 0, 10, 10}, {2, 3, 4, 5}, true, {0, 0, 10, 10}},
    {"Crossing", {0, 4, 10, 6}, {4, 0, 6, 10}, true, {0, 0, 10, 10}},
    {"EmptyFirst", {5, 5, 5, 9}, {1, 1, 2, 2}, false, {1, 1, 2, 2}},
    {"EmptySecond", {1, 1, 2, 2}, {7, 7, 3, 9}, false, {1, 1, 2, 2}},
    {"BothEmpty", {0, 0, 0, 0}, {3, 3, 3, 3}, false, {0, 0, 0, 0}},
};

class RectPairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(RectPairs, OverlapAndUnionAgreeBothWays)
{
    const PairCase& c = GetParam();
    EXPECT_EQ(shadow::overlaps(c.a, c.b), c.overlap);
    EXPECT_EQ(shadow::overlaps(c.b, c.a), c.overlap);
    EXPECT_EQ(shadow::unite(c.a, c.b), c.united) << show(shadow::unite(c.a, c.b));
    EXPECT_EQ(shadow::unite(c.b, c.a), c.united);
}

INSTANTIATE_TEST_SUITE_P(Cases, RectPairs, ::testing::ValuesIn(pairCases),
    [](const auto& info) { return std::string(info.param.name); });

struct MergeCase {
    const char* name;
    std::vector<TexelRect> input;
    // Compared without regard to order, so the cases can list the result in any sequence.
    std::vector<TexelRect> merged;
};

// In AMergeReachesOthers the first and third share texel (3, 3) and become {0, 0, 8, 8}. That
// covers {6, 0, 8, 2} and {0, 7, 1, 8}, so a merged rectangle has to be tested against the others
// again until no pair overlaps.
const MergeCase mergeCases[] = {
    {"NothingToMerge", {{0, 0, 2, 2}, {5, 5, 6, 6}}, {{0, 0, 2, 2}, {5, 5, 6, 6}}},
    {"TwoOverlapping", {{0, 0, 4, 4}, {2, 2, 6, 6}}, {{0, 0, 6, 6}}},
    // The first and third merge into a rectangle that reaches the other two, which touch neither.
    {"AMergeReachesOthers", {{0, 0, 4, 4}, {6, 0, 8, 2}, {3, 3, 8, 8}, {0, 7, 1, 8}}, {{0, 0, 8, 8}}},
    {"EmptiesDropped", {{0, 0, 0, 5}, {1, 1, 2, 2}, {4, 4, 4, 4}}, {{1, 1, 2, 2}}},
    {"TouchingEdgesStayApart", {{0, 0, 4, 4}, {4, 0, 8, 4}}, {{0, 0, 4, 4}, {4, 0, 8, 4}}},
    {"Nothing", {}, {}},
};

class RectMerging : public ::testing::TestWithParam<MergeCase> {};

TEST_P(RectMerging, LeavesNoTwoRectanglesSharingATexel)
{
    const MergeCase& c = GetParam();
    // Merging works in place, so it gets a copy of the constant input.
    std::vector<TexelRect> rects = c.input;
    shadow::mergeOverlapping(rects);
    const auto order = [](const TexelRect& a, const TexelRect& b) {
        return std::tie(a.x0, a.y0, a.x1, a.y1) < std::tie(b.x0, b.y0, b.x1, b.y1);
    };
    std::vector<TexelRect> expected = c.merged;
    std::sort(rects.begin(), rects.end(), order);
    std::sort(expected.begin(), expected.end(), order);
    // Must stop here on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(rects.size(), expected.size());
    for (size_t i = 0; i < rects.size(); ++i)
        EXPECT_EQ(rects[i], expected[i]) << show(rects[i]);
}

INSTANTIATE_TEST_SUITE_P(Cases, RectMerging, ::testing::ValuesIn(mergeCases),
    [](const auto& info) { return std::string(info.param.name); });

// --- projected boxes ---

Box box(const glm::vec3& min, const glm::vec3& max)
{
    // A new Box contains nothing until a point is added, and two opposite corners are enough to
    // span it.
    Box b;
    b.add(min);
    b.add(max);
    return b;
}

struct ProjectCase {
    const char* name;
    glm::mat4 toClip;
    Box box;
    // Texels added on each side after projection: with 2, the span 25 to 75 becomes 23 to 77,
    // still held to the image.
    int margin;
    TexelRect expected;
};

// Leaves w at 1, so the box coordinates are already clip coordinates.
const glm::mat4 identity(1.0f);
// A field of pi / 2 with near plane 1 and far plane 25, where a point lands at x / -z. For
// InFrontOfTheLamp the side at z = -2 looks widest: 1.006 / 2 = 0.503 gives 24.85 to 75.15,
// rounded out to 24 and 76.
const glm::mat4 cubeFace = transforms::perspective(1.5707964f, 1.0f, 1.0f, 25.0f);
// A matrix of NaN gives no usable bounds, so the whole image is expected: drawing too much is
// harmless, while missing texels would leave stale shadows.
const float nan = std::numeric_limits<float>::quiet_NaN();

// A coordinate c maps to texel (c * 0.5 + 0.5) * 100, with the lower edge rounded down and the
// upper one up. In PartTexelsRoundOutward x runs from 24.75 to 34.95, giving 24 and 35, and y from
// 55.05 to 64.95, giving 55 and 65. An empty expectation means that the box lies wholly outside
// the view.
const ProjectCase projectCases[] = {
    // Clip space itself, 100 texels across: x and y from -0.5 to 0.5 cover texels 25 to 74.
    {"CentredSquare", identity, box({-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}), 0, {25, 25, 75, 75}},
    {"MarginOnEachSide", identity, box({-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}), 2, {23, 23, 77, 77}},
    {"PartTexelsRoundOutward", identity, box({-0.505f, 0.101f, 0.0f}, {-0.301f, 0.299f, 0.0f}), 0, {24, 55, 35, 65}},
    {"HeldToTheImage", identity, box({-3.0f, 0.5f, 0.0f}, {0.0f, 4.0f, 0.0f}), 2, {0, 73, 52, 100}},
    {"BeyondOneSide", identity, box({1.2f, -0.5f, 0.0f}, {2.0f, 0.5f, 0.0f}), 2, {}},
    {"BeyondTheFarPlane", identity, box({-0.5f, -0.5f, 1.5f}, {0.5f, 0.5f, 3.0f}), 2, {}},
    {"InFrontOfTheNearPlane", identity, box({-0.5f, -0.5f, -3.0f}, {0.5f, 0.5f, -1.5f}), 2, {}},
    {"NoBox", identity, Box {}, 2, {}},
    // Looking down -z with a 90 degree field: a box 2 to 4 units away.
    {"InFrontOfTheLamp", cubeFace, box({-1.006f, -1.006f, -4.0f}, {1.006f, 1.006f, -2.0f}), 0, {24, 24, 76, 76}},
    {"BehindTheLamp", cubeFace, box({-1.0f, -1.0f, 2.0f}, {1.0f, 1.0f, 4.0f}), 0, {}},
    {"BeyondTheLampsReach", cubeFace, box({-1.0f, -1.0f, -30.0f}, {1.0f, 1.0f, -26.0f}), 0, {}},
    // Reaching from behind the lamp to 4 units in front: clipped at the near plane 1 unit away,
    // where the box is as wide as the view.
    {"ThroughTheNearPlane", cubeFace, box({-0.503f, -0.503f, -4.0f}, {0.503f, 0.503f, 3.0f}), 0, {24, 24, 76, 76}},
    {"NotANumber", glm::mat4(nan), box({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}), 0, {0, 0, 100, 100}},
};

class ProjectedBoxes : public ::testing::TestWithParam<ProjectCase> {};

TEST_P(ProjectedBoxes, CoverTheTexelsTheBoxCanReach)
{
    const ProjectCase& c = GetParam();
    const TexelRect rect = shadow::projectBox(c.toClip, c.box, 100, c.margin);
    EXPECT_EQ(rect, c.expected) << show(rect);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectedBoxes, ::testing::ValuesIn(projectCases),
    [](const auto& info) { return std::string(info.param.name); });

// Every point of a box that lands inside a view lands inside the box's rectangle, for random
// boxes around the lamp of each cube face and in the sun's box: a fragment of a triangle inside
// the box is such a point.
struct ViewCase {
    const char* name;
    std::vector<glm::mat4> views;
    int size;
    glm::vec3 centre;
    // Box corners lie up to this far from the centre on each axis, and sides measure from 0.05 to
    // 0.4 times it: up to 4.8 units for the lamp, 10 for the sun.
    float spread;
};

// The lamp position is repeated as the centre in the instantiation below; the two must stay equal
// for the boxes to surround the lamp.
std::vector<glm::mat4> cubeViews()
{
    Lights lights;
    PointLight lamp;
    lamp.position = glm::vec3(5.0f, -80.0f, 19.0f);
    lights.addPointLight(lamp);
    return lights.pointShadowMatrices();
}

std::vector<glm::mat4> sunView()
{
    Lights lights;
    DirectionalLight sun;
    sun.direction = glm::vec3(-0.4f, -0.6f, -0.2f);
    lights.addDirectionalLight(sun);
    return {lights.directionalLightSpaceMatrix()};
}

class ProjectedPoints : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ProjectedPoints, LandInsideTheirBoxesRectangle)
{
    const ViewCase& c = GetParam();
    // A fixed seed makes a failing trial come up again on the next run.
    std::mt19937 random(17);
    std::uniform_real_distribution<float> around(-c.spread, c.spread);
    std::uniform_real_distribution<float> extent(0.05f, 0.4f * c.spread);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int landed = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const glm::vec3 min = c.centre + glm::vec3(around(random), around(random), around(random));
        const Box b = box(min, min + glm::vec3(extent(random), extent(random), extent(random)));
        for (const glm::mat4& view : c.views) {
            // The margin of one texel leaves room for rounding differences between this projection
            // and the one done for each point below.
            const TexelRect rect = shadow::projectBox(view, b, c.size, 1);
            for (int sample = 0; sample < 40; ++sample) {
                // Picks a point inside the box, with a separate random fraction for each axis.
                const glm::vec3 point = b.min + (b.max - b.min) * glm::vec3(unit(random), unit(random), unit(random));
                const glm::vec4 clip = view * glm::vec4(point, 1.0f);
                // Skips points outside the view, which leave no depth. Testing w first also keeps
                // the divisions below to positive values, and the negated form rejects NaN as
                // well.
                if (!(clip.w > 0.0f) || std::abs(clip.x) > clip.w || std::abs(clip.y) > clip.w
                    || std::abs(clip.z) > clip.w)
                    continue;
                ++landed;
                // From the range -1 to 1 to a texel index: with size 1024, a quotient of 0.25
                // gives 0.625 * 1024 = 640.
                const int x = static_cast<int>(std::floor((clip.x / clip.w * 0.5f + 0.5f) * c.size));
                const int y = static_cast<int>(std::floor((clip.y / clip.w * 0.5f + 0.5f) * c.size));
                ASSERT_TRUE(x >= rect.x0 && x < rect.x1 && y >= rect.y0 && y < rect.y1)
                    << "trial " << trial << ": texel (" << x << ", " << y << ") outside " << show(rect);
            }
        }
    }
    // The checks above run only for points inside a view, so without this the test could pass
    // having checked nothing. Each view gets 400 * 40 = 16000 samples.
    EXPECT_GT(landed, 1000) << "too few samples inside the views to show anything";
}

// Covers both kinds of projection, the perspective one of the cube faces and the sun's box, each
// with the map size that townViews() uses in the redraw tests.
INSTANTIATE_TEST_SUITE_P(Views, ProjectedPoints,
    ::testing::Values(ViewCase {"LampCube", cubeViews(), 1024, glm::vec3(5.0f, -80.0f, 19.0f), 12.0f},
        ViewCase {"Sun", sunView(), 4096, glm::vec3(0.0f, -84.3137f, 25.0f), 25.0f}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
