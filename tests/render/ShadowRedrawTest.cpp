/*
 * Checks how a shadow planner decides, frame by frame, which texels of the sun's map and of the
 * lamp's cube must be drawn again, and with which casters. The tests share one pattern: plan a
 * frame, change the objects or the views, plan again, then read the two results. The planner
 * compares each plan with the one before it, so the first plan on a new planner redraws everything
 * and the order of calls matters. Hand-written tests check regions and caster lists, a table
 * checks which changes reach which map, and the last test mixes the two policies.
 */
#include "render/ShadowRedraw.h"

#include "common/Transforms.h"
#include "scene/Lights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using shadow::CasterState;
using shadow::ShadowRedraw;
using shadow::TexelRect;

// A unit box standing on y = 0, still and skinned (every vertex on bone 0).
shadow::CasterBounds unitBox(bool onBone)
{
    std::vector<Vertex> vertices;
    // The three low bits of k pick the corner: bit 0 gives x, bit 1 gives y, bit 2 gives z. So k =
    // 5 is (0.5, 0, 0.5) and k = 6 is (-0.5, 1, 0.5), and the eight values cover each corner once.
    for (int k = 0; k < 8; ++k) {
        Vertex vertex;
        vertex.position = glm::vec3((k & 1) ? 0.5f : -0.5f, (k & 2) ? 1.0f : 0.0f, (k & 4) ? 0.5f : -0.5f);
        if (onBone) {
            vertex.boneIds[0] = 0;
            vertex.weights[0] = 1.0f;
        }
        vertices.push_back(vertex);
    }
    shadow::CasterBounds bounds;
    shadow::addMesh(bounds, vertices, 100);
    return bounds;
}

// Caster states hold pointers to these two boxes, so they live at namespace scope and outlast
// every test.
const shadow::CasterBounds stillBox = unitBox(false);
const shadow::CasterBounds boneBox = unitBox(true);
// Stand-ins for models: only their addresses count.
const int modelA = 0;
// Both hold 0, but they are separate objects with different addresses, which is what lets a swap
// from one to the other count as a change of model.
const int modelB = 0;

// The town's lights: the sun's box around (0, -84.3, 25), the lamp at (5, -80, 19).
const glm::vec3 ground(0.0f, -84.3137f, 25.0f);
const glm::vec3 lamp(5.0f, -80.0f, 19.0f);

// Builds the views through the real light classes, so the matrices have the form the lights
// produce. The programs and the line mode keep their defaults, and the change table later alters
// them one at a time.
shadow::ShadowViews townViews()
{
    Lights lights;
    DirectionalLight sun;
    sun.direction = glm::vec3(-0.4f, -0.6f, -0.2f);
    lights.addDirectionalLight(sun);
    PointLight lampLight;
    lampLight.position = lamp;
    lights.addPointLight(lampLight);
    shadow::ShadowViews views;
    views.lightSpace = lights.directionalLightSpaceMatrix();
    const std::vector<glm::mat4> faces = lights.pointShadowMatrices();
    // std::copy does not check the destination's size: views.faces must have room for every matrix
    // the single lamp yields.
    std::copy(faces.begin(), faces.end(), views.faces.begin());
    views.lampPosition = lamp;
    views.farPlane = 25.0f;
    views.directionalSize = 4096;
    views.cubeSize = 1024;
    // The targets are just two different numbers here. Table cases replace them with 8 and 9 to
    // act as newly created targets.
    views.directionalTarget = 1;
    views.cubeTarget = 2;
    return views;
}

// Keeps the pointers it is given, so the bounds and the bones must outlive the state. The matrix
// is a pure translation, so a box keeps its size and stays aligned with the axes; null bones mean
// a caster that is not skinned.
CasterState placed(const void* model, const shadow::CasterBounds* bounds, const glm::vec3& at,
    const std::vector<glm::mat4>* bones = nullptr)
{
    CasterState state;
    state.model = model;
    state.bounds = bounds;
    state.modelMatrix = transforms::translation(at);
    state.bones = bones;
    return state;
}

bool contains(const std::vector<size_t>& list, size_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// An empty rectangle lies within anything.
bool within(const TexelRect& inner, const TexelRect& outer)
{
    // Shared edges count as inside, so a rectangle lies within itself. Because an empty inner
    // rectangle always passes, a test that needs a real footprint has to check separately that it
    // is not empty.
    return inner.empty()
        || (inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1);
}

// SetUp has already planned the first, whole frame, so a plan made in a test body is the second
// one and is compared with these objects. GoogleTest builds a new fixture for each test, so no
// planner state carries over.
class Redraw : public ::testing::Test {
protected:
    // 0: a box on the ground near the lamp; 1: a box beside it; 2: a box near the edge of the
    // sun's map, beyond the lamp's reach (more than 25 units along x, the axis of its -x face
    // and beside every other face's view); 3: an object without a model.
    void SetUp() override
    {
        objects = {placed(&modelA, &stillBox, ground + glm::vec3(2, 0, -3)),
            placed(&modelB, &stillBox, ground + glm::vec3(3, 0, -3)),
            placed(&modelA, &stillBox, ground + glm::vec3(-21.5f, 0, -10)), placed(nullptr, nullptr, ground)};
        // Without this first plan, every test's own plan would be a whole redraw and the partial
        // regions could not be observed.
        redraw.plan(views, objects);
    }

    shadow::ShadowViews views = townViews();
    std::vector<CasterState> objects;
    ShadowRedraw redraw;
};

TEST_F(Redraw, FirstFrameRedrawsBothMapsWholeWithEveryModelInTheirVolumes)
{
    for (const shadow::MapRedraw* map : {&redraw.directional(), &redraw.cube()})
        EXPECT_TRUE(map->whole);
    EXPECT_EQ(redraw.directional().casters, (std::vector<size_t> {0, 1, 2}));
    // The far box is beyond the lamp's reach: the cube leaves it out.
    EXPECT_EQ(redraw.cube().casters, (std::vector<size_t> {0, 1}));
    // The sun's map has one region that covers it all, while the cube has one region per face. The
    // far edges equal the map's size, so x1 and y1 lie one past the last texel.
    EXPECT_EQ(redraw.directional().regions, std::vector<TexelRect>({{0, 0, 4096, 4096}}));
    EXPECT_EQ(redraw.cube().regions, std::vector<TexelRect>(6, {0, 0, 1024, 1024}));
}

TEST_F(Redraw, AFrameWithNothingMovedRedrawsNothing)
{
    redraw.plan(views, objects);
    for (const shadow::MapRedraw* map : {&redraw.directional(), &redraw.cube()}) {
        EXPECT_FALSE(map->whole);
        EXPECT_FALSE(map->anything());
        // The lists from the first frame must not linger: an idle frame ends with no casters as
        // well as no regions.
        EXPECT_TRUE(map->casters.empty());
    }
}

TEST_F(Redraw, AMovedObjectRedrawsWhereItWasAndWhereItIsWithEveryCasterThere)
{
    // The old rectangles are copied before the second plan, since afterwards directionalRect and
    // faceRect report the new place.
    const TexelRect sunBefore = redraw.directionalRect(0);
    std::vector<TexelRect> lampBefore;
    for (int face = 0; face < 6; ++face)
        lampBefore.push_back(redraw.faceRect(0, face));
    objects[0].modelMatrix = transforms::translation(ground + glm::vec3(2, 0, -6));
    redraw.plan(views, objects);

    const shadow::MapRedraw& sun = redraw.directional();
    EXPECT_FALSE(sun.whole);
    // Asks for one region that holds the whole rectangle; a rectangle covered only by two regions
    // together would fail.
    const auto inSomeRegion = [&](const TexelRect& rect) {
        return std::any_of(sun.regions.begin(), sun.regions.end(), [&](const TexelRect& r) { return within(rect, r); });
    };
    // The old place must be redrawn to remove the shadow left there, and the new place to draw it
    // again.
    EXPECT_TRUE(inSomeRegion(sunBefore));
    EXPECT_TRUE(inSomeRegion(redraw.directionalRect(0)));
    long long area = 0;
    for (const TexelRect& region : sun.regions)
        area += region.area();
    // The limit is 16,777,216 / 50, about 335,544 texels, or a square of roughly 579 by 579.
    // Overlapping regions are counted twice, so the sum can only overstate the area covered.
    EXPECT_LT(area, 4096LL * 4096LL / 50) << "a small part of the map";
    // The neighbour reaches into the region; the far box does not.
    EXPECT_EQ(sun.casters, (std::vector<size_t> {0, 1}));

    const shadow::MapRedraw& cube = redraw.cube();
    EXPECT_FALSE(cube.whole);
    // An assertion that stops the test, because the loop below indexes the regions by face.
    ASSERT_EQ(cube.regions.size(), 6u);
    bool someFace = false;
    for (int face = 0; face < 6; ++face) {
        const TexelRect& region = cube.regions[static_cast<size_t>(face)];
        EXPECT_TRUE(within(lampBefore[static_cast<size_t>(face)], region)) << "face " << face;
        EXPECT_TRUE(within(redraw.faceRect(0, face), region)) << "face " << face;
        // A face's region is empty exactly when the box touched that face neither before nor
        // after, so faces it never reached are left alone.
        EXPECT_EQ(region.empty(), lampBefore[static_cast<size_t>(face)].empty() && redraw.faceRect(0, face).empty())
            << "face " << face;
        someFace = someFace || !region.empty();
    }
    // Guards against an empty success: if the box appeared on no face, all the checks in the loop
    // would still pass.
    EXPECT_TRUE(someFace);
    EXPECT_TRUE(contains(cube.casters, 0));
    EXPECT_FALSE(contains(cube.casters, 2));
}

TEST_F(Redraw, ACasterMovingBeyondTheLampsReachLeavesTheCubeAlone)
{
    // Only z changes, by 0.5. The box's nearest side stays at x = -21, which is 26 units from the
    // lamp at x = 5 and so past the far plane of 25.
    objects[2].modelMatrix = transforms::translation(ground + glm::vec3(-21.5f, 0, -9.5f));
    redraw.plan(views, objects);
    EXPECT_TRUE(redraw.directional().anything());
    EXPECT_EQ(redraw.directional().casters, (std::vector<size_t> {2}));
    EXPECT_FALSE(redraw.cube().anything());
    EXPECT_TRUE(redraw.cube().casters.empty());
}

TEST_F(Redraw, AnObjectAddedRedrawsOnlyWhereItLandsWithEveryCasterThere)
{
    // Appended at the end, so it gets index 4 and the earlier objects keep theirs. Relative to the
    // ground it spans x from 2 to 3, overlapping the boxes that span 1.5 to 2.5 and 2.5 to 3.5.
    objects.push_back(placed(&modelB, &stillBox, ground + glm::vec3(2.5f, 0, -3)));
    redraw.plan(views, objects);

    const shadow::MapRedraw& sun = redraw.directional();
    EXPECT_FALSE(sun.whole);
    // An empty rectangle would lie within any region and make the next check meaningless.
    ASSERT_FALSE(redraw.directionalRect(4).empty());
    EXPECT_TRUE(std::any_of(sun.regions.begin(), sun.regions.end(),
        [&](const TexelRect& r) { return within(redraw.directionalRect(4), r); }));
    long long area = 0;
    for (const TexelRect& region : sun.regions)
        area += region.area();
    EXPECT_LT(area, 4096LL * 4096LL / 50) << "a small part of the map";
    // It stands between the two near boxes, whose shadows share its texels; the far box stays.
    EXPECT_EQ(sun.casters, (std::vector<size_t> {0, 1, 4}));

    const shadow::MapRedraw& cube = redraw.cube();
    EXPECT_FALSE(cube.whole);
    ASSERT_EQ(cube.regions.size(), 6u);
    for (int face = 0; face < 6; ++face)
        EXPECT_TRUE(within(redraw.faceRect(4, face), cube.regions[static_cast<size_t>(face)])) << "face " << face;
    EXPECT_TRUE(contains(cube.casters, 4));
    EXPECT_FALSE(contains(cube.casters, 2));

    // The frame after draws nothing again: the new object is remembered where it stands.
    redraw.plan(views, objects);
    EXPECT_FALSE(redraw.directional().anything());
    EXPECT_FALSE(redraw.cube().anything());
}

// What changes between two frames, and what each map redraws: whole, or anything at all.
struct ChangeCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    // Runs between the two plans and edits the views or the objects in place, or calls the planner
    // itself.
    std::function<void(shadow::ShadowViews&, std::vector<CasterState>&, ShadowRedraw&)> change;
    bool sunWhole;
    bool cubeWhole;
    // A whole redraw is also a redraw of something, so a row with a whole flag set has the
    // matching flag here set too.
    bool sunAnything;
    bool cubeAnything;
    // Applies to the second plan only; the first always uses the default.
    ShadowRedrawPolicy policy = ShadowRedrawPolicy::Incremental;
};

std::vector<glm::mat4> restPose(100, glm::mat4(1.0f));
// Equal to restPose in content but stored elsewhere, so SamePoseInAnotherArray shows that poses
// are compared by their matrices and not by address.
std::vector<glm::mat4> samePose(100, glm::mat4(1.0f));
// Lifts every bone by 0.5, so the skinned box goes from heights 0 to 1 up to 0.5 to 1.5 while its
// model matrix stays the same.
std::vector<glm::mat4> raisedPose(100, transforms::translation({0, 0.5f, 0}));

const auto nothing = [](auto&, auto&, auto&) {};

// After the name and the change, the flags read: sun whole, cube whole, sun anything, cube
// anything. GLM indexes columns first, so [3][0] is the x translation: "Moved" takes object 1 from
// x = 3 to x = 4 relative to the ground, and false, false, true, true means both maps redraw only
// in part.
const ChangeCase changeCases[] = {
    {"Nothing", nothing, false, false, false, false},
    // The sun's views: its map alone.
    {"SunMatrix", [](auto& v, auto&, auto&) { v.lightSpace[3][0] += 0.01f; }, true, false, true, false},
    {"SunMapSize", [](auto& v, auto&, auto&) { v.directionalSize = 512; }, true, false, true, false},
    {"NewSunTarget", [](auto& v, auto&, auto&) { v.directionalTarget = 8; }, true, false, true, false},
    // The lamp's views: the cube alone.
    {"CubeFace", [](auto& v, auto&, auto&) { v.faces[4][3][1] += 0.01f; }, false, true, false, true},
    {"LampMoved", [](auto& v, auto&, auto&) { v.lampPosition.x += 1.0f; }, false, true, false, true},
    {"FarPlane", [](auto& v, auto&, auto&) { v.farPlane = 30.0f; }, false, true, false, true},
    {"CubeSize", [](auto& v, auto&, auto&) { v.cubeSize = 128; }, false, true, false, true},
    {"NewCubeTarget", [](auto& v, auto&, auto&) { v.cubeTarget = 9; }, false, true, false, true},
    // What both passes draw with.
    {"NewSunProgram", [](auto& v, auto&, auto&) { v.directionalProgram = 7; }, true, true, true, true},
    {"NewCubeProgram", [](auto& v, auto&, auto&) { v.cubeProgram = 7; }, true, true, true, true},
    {"Lines", [](auto& v, auto&, auto&) { v.lines = true; }, true, true, true, true},
    {"WholePolicy", nothing, true, true, true, true, ShadowRedrawPolicy::Whole},
    {"ObjectAdded", [](auto&, auto& o, auto&) { o.push_back(placed(&modelA, &stillBox, ground)); }, false, false, true,
        true},
    {"ObjectAddedWithoutBounds", [](auto&, auto& o, auto&) { o.push_back(placed(&modelA, nullptr, ground)); }, true,
        true, true, true},
    {"EmptyObjectAdded", [](auto&, auto& o, auto&) { o.push_back(placed(nullptr, nullptr, ground)); }, false, false,
        false, false},
    {"ObjectRemoved", [](auto&, auto& o, auto&) { o.pop_back(); }, true, true, true, true},
    // A map whose views changed is whole; the other redraws the moved caster's regions.
    {"ObjectAddedAndLampMoved",
        [](auto& v, auto& o, auto&) {
            o.push_back(placed(&modelA, &stillBox, ground));
            v.lampPosition.x += 1.0f;
        },
        false, true, true, true},
    {"MovedAndSunMatrix",
        [](auto& v, auto& o, auto&) {
            o[1].modelMatrix[3][0] += 1.0f;
            v.lightSpace[3][0] += 0.01f;
        },
        true, false, true, true},
    {"Invalidated", [](auto&, auto&, auto& r) { r.invalidate(); }, true, true, true, true},
    {"MovedWithoutBounds",
        [](auto&, auto& o, auto&) {
            // The same shift as in "Moved", but without bounds there is no telling which texels
            // the model now covers, so both maps fall back to a whole redraw.
            o[1].bounds = nullptr;
            o[1].modelMatrix[3][0] += 1.0f;
        },
        true, true, true, true},
    {"Moved", [](auto&, auto& o, auto&) { o[1].modelMatrix[3][0] += 1.0f; }, false, false, true, true},
    {"ModelTakenAway", [](auto&, auto& o, auto&) { o[1].model = nullptr; }, false, false, true, true},
    {"ModelSwapped", [](auto&, auto& o, auto&) { o[1].model = &modelA; }, false, false, true, true},
    {"Posed", [](auto&, auto& o, auto&) { o[4].bones = &raisedPose; }, false, false, true, true},
    {"SamePoseInAnotherArray", [](auto&, auto& o, auto&) { o[4].bones = &samePose; }, false, false, false, false},
    {"NoLongerSkinned", [](auto&, auto& o, auto&) { o[4].bones = nullptr; }, false, false, true, true},
};

// The table relies on these positions: 1 is the box that gets moved or swapped, 3 has no model,
// and 4 is the skinned box, last in the list, so pop_back removes it. A new vector is returned
// each time, so one case's edits do not reach the next.
std::vector<CasterState> changeObjects()
{
    return {placed(&modelA, &stillBox, ground + glm::vec3(2, 0, -3)),
        placed(&modelB, &stillBox, ground + glm::vec3(3, 0, -3)), placed(&modelA, &stillBox, ground),
        placed(nullptr, nullptr, ground), placed(&modelB, &boneBox, ground + glm::vec3(1, 0, -2), &restPose)};
}

class RedrawChanges : public ::testing::TestWithParam<ChangeCase> {};

// After the change, every object stands in both maps where a plan from nothing puts it, so the
// frames after it redraw the right regions.
TEST_P(RedrawChanges, EachMapRedrawsWhatTheChangeInvalidates)
{
    const ChangeCase& c = GetParam();
    shadow::ShadowViews views = townViews();
    std::vector<CasterState> objects = changeObjects();
    ShadowRedraw redraw;
    redraw.plan(views, objects);
    c.change(views, objects, redraw);
    redraw.plan(views, objects, c.policy);
    EXPECT_EQ(redraw.directional().whole, c.sunWhole);
    EXPECT_EQ(redraw.cube().whole, c.cubeWhole);
    EXPECT_EQ(redraw.directional().anything(), c.sunAnything);
    EXPECT_EQ(redraw.cube().anything(), c.cubeAnything);

    // A planner with no history gives the reference positions. They are compared even where
    // nothing was redrawn, because the next plan uses the remembered rectangles as the old places.
    ShadowRedraw fresh;
    fresh.plan(views, objects);
    // The list is read after the change, so an added object is checked too and a removed one is
    // not.
    for (size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(redraw.directionalRect(i), fresh.directionalRect(i)) << "object " << i;
        for (int face = 0; face < 6; ++face)
            EXPECT_EQ(redraw.faceRect(i, face), fresh.faceRect(i, face)) << "object " << i << ", face " << face;
    }
}

// The generator replaces numeric suffixes with the row's name, giving for example
// Cases/RedrawChanges.EachMapRedrawsWhatTheChangeInvalidates/Moved.
INSTANTIATE_TEST_SUITE_P(Cases, RedrawChanges, ::testing::ValuesIn(changeCases),
    [](const auto& info) { return std::string(info.param.name); });

// Whole redraws still remember the frame: going back to the incremental redraw keeps the maps
// while nothing moves and redraws only a moved caster's regions.
TEST(RedrawPolicy, WholeEveryFrameThenIncrementalFromTheLastFrame)
{
    const shadow::ShadowViews views = townViews();
    std::vector<CasterState> objects = changeObjects();
    ShadowRedraw redraw;
    for (int frame = 0; frame < 3; ++frame) {
        // The move happens under the whole policy, so the later incremental plan stays idle only
        // if whole plans also record the new position.
        if (frame == 1)
            objects[1].modelMatrix[3][0] += 1.0f;
        redraw.plan(views, objects, ShadowRedrawPolicy::Whole);
        EXPECT_TRUE(redraw.directional().whole) << "frame " << frame;
        EXPECT_TRUE(redraw.cube().whole) << "frame " << frame;
        // Object 3 has no model and is left out even when everything is redrawn.
        EXPECT_EQ(redraw.directional().casters, (std::vector<size_t> {0, 1, 2, 4})) << "frame " << frame;
    }
    redraw.plan(views, objects);
    // Had the planner kept only frame 0, box 1 would seem to have moved and both maps would have
    // work to do.
    EXPECT_FALSE(redraw.directional().anything());
    EXPECT_FALSE(redraw.cube().anything());

    // A second shift, from x = 4 to x = 5 relative to the ground, now planned incrementally: both
    // maps keep what they hold outside the changed regions.
    objects[1].modelMatrix[3][0] += 1.0f;
    redraw.plan(views, objects);
    EXPECT_FALSE(redraw.directional().whole);
    EXPECT_FALSE(redraw.cube().whole);
    EXPECT_TRUE(redraw.directional().anything());
    EXPECT_TRUE(contains(redraw.directional().casters, 1));
}

} // namespace
