#include "ui/PreviewMarks.h"

#include "render/ShadowRedraw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using shadow::TexelRect;

// Rectangles are left, top, right, bottom with the last two exclusive, so 1000 to 1001 is one
// texel.
struct ScaleCase {
    const char* name;
    TexelRect map;
    int mapSize;
    int imageSize;
    TexelRect image;
};

const ScaleCase scaleCases[] = {
    {"Quarter", {1024, 2048, 2048, 4096}, 4096, 256, {64, 128, 128, 256}},
    {"OneTexelStillShows", {1000, 1000, 1001, 1001}, 4096, 256, {62, 62, 63, 63}},
    {"RoundsOutward", {17, 17, 47, 47}, 1024, 256, {4, 4, 12, 12}},
    {"ClampedToTheMap", {-10, -10, 5000, 20}, 4096, 256, {0, 0, 256, 2}},
    {"EmptyStaysEmpty", {10, 10, 10, 40}, 4096, 256, {0, 0, 0, 0}},
    {"NoMap", {0, 0, 8, 8}, 0, 256, {0, 0, 0, 0}},
    // The smallest sides the settings offer: the sun's map twice the image, a cube face half.
    {"SmallestSunMap", {128, 256, 257, 512}, 512, 256, {64, 128, 129, 256}},
    {"FaceSmallerThanTheImage", {10, 20, 11, 21}, 128, 256, {20, 40, 22, 42}},
};

class MarksOnTheImage : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(MarksOnTheImage, CoverTheRegionsTexels)
{
    const ScaleCase& c = GetParam();
    EXPECT_EQ(rectOnImage(c.map, c.mapSize, c.imageSize), c.image);
}

INSTANTIATE_TEST_SUITE_P(Scales, MarksOnTheImage, ::testing::ValuesIn(scaleCases),
    [](const auto& info) { return std::string(info.param.name); });

// A plan's first frame redraws both maps whole, and the marks say so.
TEST(PreviewMarksTest, AWholeRedrawMarksTheWholeMaps)
{
    shadow::ShadowRedraw redraw;
    shadow::ShadowViews views;
    views.directionalSize = 4096;
    views.cubeSize = 1024;
    views.farPlane = 25.0f;
    redraw.plan(views, {});
    ASSERT_TRUE(redraw.directional().whole);
    const PreviewMarks marks = previewMarks(redraw, 4096, 1024, 2);
    EXPECT_EQ(marks.sun, std::vector<TexelRect> {shadow::wholeImage(4096)});
    EXPECT_EQ(marks.face, shadow::wholeImage(1024));
    EXPECT_EQ(marks.sunMapSize, 4096);
    EXPECT_EQ(marks.cubeFaceSize, 1024);

    // Nothing moved since: nothing is cleared, nothing is marked.
    redraw.plan(views, {});
    // The same views are planned again, so both marks must come back empty.
    const PreviewMarks still = previewMarks(redraw, 4096, 1024, 2);
    EXPECT_TRUE(still.sun.empty());
    EXPECT_TRUE(still.face.empty());
}

// A map resized between two frames is redrawn whole at its new side and marked so; the other
// map kept what it held and is not marked.
TEST(PreviewMarksTest, AResizedMapIsMarkedWholeAtItsNewSide)
{
    shadow::ShadowRedraw redraw;
    shadow::ShadowViews views;
    views.directionalSize = 4096;
    views.cubeSize = 1024;
    redraw.plan(views, {});
    views.directionalSize = 512;
    redraw.plan(views, {});
    const PreviewMarks marks = previewMarks(redraw, 512, 1024, 2);
    EXPECT_EQ(marks.sun, std::vector<TexelRect> {shadow::wholeImage(512)});
    EXPECT_TRUE(marks.face.empty());

    views.cubeSize = 128;
    redraw.plan(views, {});
    const PreviewMarks cube = previewMarks(redraw, 512, 128, 2);
    EXPECT_TRUE(cube.sun.empty());
    EXPECT_EQ(cube.face, shadow::wholeImage(128));
}

} // namespace
