/*
 * Checks that values typed into an object's fields become the same edits that the keys make.
 * stepsToPosition and stepsToRotation turn a target into a list of EditStep, and the tests apply
 * these with editObject or, through a scene, with applyEditSteps. The first tests work on single
 * objects and compare the resulting matrix, position and rotation. The scene tests check which
 * object receives the steps and that a typed move ends where a key move does.
 */
#include "ui/ObjectFieldEdit.h"

#include "camera/Camera.h"
#include "scene/ObjectEditing.h"
#include "scene/ObjectPicking.h"
#include "scene/ObjectTransform.h"
#include "scene/Scene.h"
#include "scene/PlacedObject.h"

#include <gtest/gtest.h>

namespace {


// Compares component by component; a tolerance of 0 asks for equal values.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " [" << i << "]";
}

struct PlaceCase {
    const char* name;
    glm::vec3 scale;
    glm::vec3 rotation;
    glm::vec3 target;
};

// Each case starts at (4,2,1). For TurnedAboutY the way to go is (4,0,4); after a quarter turn
// about y the object's x points along world -z and its z along world x, so it takes -4 along its x
// and 4 along its z.
const PlaceCase placeCases[] = {
    {"Upright", {1, 1, 1}, {0, 0, 0}, {12, 3, -4}},
    {"TurnedAboutY", {1, 1, 1}, {0, 90, 0}, {8, 2, 5}},
    {"TurnedEveryWayAndScaledUnevenly", {2, 0.5f, 3}, {30, -45, 60}, {-6, 9, 1.5f}},
    {"SmallScale", {0.01f, 0.01f, 0.01f}, {0, 180, 0}, {5.5f, 2, 4}},
};

class ObjectFieldPosition : public ::testing::TestWithParam<PlaceCase> {};

// A typed position is reached by moves along the object's own axes, as the arrow keys make
// them in TRANSLATE mode; its rotation and scale stay, and `position` follows the matrix.
TEST_P(ObjectFieldPosition, KeyMovesTakeTheOriginToTheTypedPosition)
{
    const PlaceCase& c = GetParam();
    SceneObject object = scenefixtures::placedObject({4, 2, 1}, c.scale, c.rotation);
    // The upper 3x3 part holds rotation and scale without the translation, so moves must leave it
    // as it is.
    const glm::mat3 axesBefore(object.modelMatrix);
    const std::vector<EditStep> steps = stepsToPosition(object, c.target);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(steps.empty());
    for (const EditStep& step : steps) {
        EXPECT_EQ(step.mode, editModeTranslate);
        EXPECT_EQ(glm::length(step.axis), 1.0f) << "one of the keys' unit axes";
        editObject(object, step.amount, step.axis, step.mode);
    }
    expectNear(matrixOrigin(object.modelMatrix), c.target, 1e-3f, "origin");
    // Zero tolerance, since position has to be the matrix's origin itself and not a separately
    // summed value.
    expectNear(object.position, matrixOrigin(object.modelMatrix), 0.0f, "position in step");
    const glm::mat3 axesAfter(object.modelMatrix);
    for (int i = 0; i < 3; ++i)
        expectNear(axesAfter[i], axesBefore[i], 1e-6f, "axes unchanged");
    expectNear(object.rotation, c.rotation, 0.0f, "rotation unchanged");
    // A later turn keeps the object where it now stands, as after key moves.
    rotateObject(object, 15.0f, glm::vec3(0, 1, 0));
    expectNear(matrixOrigin(object.modelMatrix), c.target, 1e-3f, "origin after a turn");
}

INSTANTIATE_TEST_SUITE_P(Objects, ObjectFieldPosition, ::testing::ValuesIn(placeCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ObjectFieldEdit, AnUnchangedFieldOrAFlatObjectGivesNoSteps)
{
    const SceneObject object = scenefixtures::placedObject({1, 2, 3}, {1, 1, 1}, {10, 20, 30});
    EXPECT_TRUE(stepsToPosition(object, {1, 2, 3}).empty());
    EXPECT_TRUE(stepsToRotation(object, {10, 20, 30}).empty());
    // A y scale of 0 makes the object's y column zero, so no amount along it changes the height,
    // and the target lies 3 higher.
    const SceneObject flat = scenefixtures::placedObject({1, 2, 3}, {1, 0, 1}, {0, 0, 0});
    EXPECT_TRUE(stepsToPosition(flat, {5, 5, 5}).empty()) << "no move along its axes reaches it";
    // Moving 0.5 in world z splits into 0.5 * sin 30 = 0.25 along its y and 0.5 * cos 30 = 0.433
    // along its z. The share along x is zero, and such a step is left out.
    const SceneObject turnedAboutX = scenefixtures::placedObject({1, 2, 3}, {1, 1, 1}, {30, 0, 0});
    EXPECT_EQ(stepsToPosition(turnedAboutX, {1, 2, 3.5f}).size(), 2u)
        << "turned about x, a move in world z needs its y and z axes and not its x";
}

TEST(ObjectFieldEdit, ATypedRotationIsTurnsAboutEachAxisAsTheKeysMakeThem)
{
    SceneObject object = scenefixtures::placedObject({1, 2, 3}, {2, 2, 2}, {0, 5, 0});
    const std::vector<EditStep> steps = stepsToRotation(object, {10, -20, 30});
    ASSERT_EQ(steps.size(), 3u);
    // The amounts are differences from the present angles (0,5,0), so y needs -20 - 5 = -25.
    const glm::vec3 expectedAmounts(10, -25, 30);
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].mode, editModeRotate);
        // Step i turns about axis i, which fixes the order as x, y, z.
        EXPECT_EQ(steps[i].axis[static_cast<int>(i)], 1.0f);
        EXPECT_FLOAT_EQ(steps[i].amount, expectedAmounts[static_cast<int>(i)]);
        editObject(object, steps[i].amount, steps[i].axis, steps[i].mode);
    }
    expectNear(object.rotation, {10, -20, 30}, 1e-5f, "rotation");
    // The turned object must equal one composed afresh with the target angles, so the steps leave
    // no trace of the order in which they were made.
    const glm::mat4 expected = composeObjectMatrix({1, 2, 3}, {2, 2, 2}, {10, -20, 30});
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(object.modelMatrix[col][row], expected[col][row], 1e-5f);
}

// Through the scene, the steps go to the object the keys would edit: the one in view.
class ObjectFieldScene : public ::testing::Test {
protected:
    ObjectFieldScene()
        : camera(1.0471973f, 1.0f, 0.1f, 1000.0f)
        , scene(&camera)
    {
        camera.position = glm::vec3(0.0f, 1.0f, 0.0f);
        camera.yaw = 90.0f; // along +z
        camera.pitch = 0.0f;
        // The yaw and pitch were written directly, so the view direction has to be brought up to
        // date before anything is picked along it.
        camera.updateCameraVectors();
        // The farther object comes first in the list, so picking the first one hit would give 0
        // and not the nearer object at index 1.
        scene.objects.push_back(scenefixtures::placedObject({0, 1, 30}, {1, 1, 1}, {0, 0, 0}));
        scene.objects.push_back(scenefixtures::placedObject({0, 1, 10}, {1, 1, 1}, {0, 90, 0}));
        scene.objects.push_back(scenefixtures::placedObject({0, 1, -5}, {1, 1, 1}, {0, 0, 0})); // behind
    }

    // Declared before the scene, which holds a pointer to it, so the camera is built first and
    // destroyed last.
    Camera camera;
    Scene scene;
};

TEST_F(ObjectFieldScene, TheObjectInViewIsTheOneTheKeysWouldPick)
{
    EXPECT_EQ(objectInView(scene), 1);
    EXPECT_EQ(objectInView(scene), pickObject(scene.objects, camera.position, camera.front));
    Scene empty(&camera);
    EXPECT_EQ(objectInView(empty), -1);
    // A scene without a camera has no view to pick along, so the answer is -1 even though objects
    // are there.
    Scene blind(nullptr);
    blind.objects = scene.objects;
    EXPECT_EQ(objectInView(blind), -1);
}

TEST_F(ObjectFieldScene, StepsAppliedThroughTheSceneEditTheObjectInViewOnly)
{
    // A full copy, used to show that the other objects are untouched and to start the two scenes
    // below from the same state.
    const std::vector<SceneObject> before = scene.objects;
    const SceneObject& inView = scene.objects[1];
    applyEditSteps(scene, stepsToPosition(inView, {2, 1, 11}));
    EXPECT_EQ(scene.selectedIndex, 1);
    expectNear(scene.objects[1].position, {2, 1, 11}, 1e-4f, "moved");
    // The steps are worked out from the object as it stands after the move, so they must be
    // computed after the first call has been applied.
    applyEditSteps(scene, stepsToRotation(scene.objects[1], {0, 45, 0}));
    expectNear(scene.objects[1].rotation, {0, 45, 0}, 1e-5f, "turned");
    expectNear(scene.objects[1].position, {2, 1, 11}, 1e-4f, "turned where it stood");
    // The matrices are compared exactly, as an object that is not edited must not change even by
    // rounding.
    for (const size_t other : {size_t(0), size_t(2)})
        EXPECT_EQ(scene.objects[other].modelMatrix, before[other].modelMatrix);
    // The keys' own way to the same place: Right in TRANSLATE mode moves along the object's
    // own x, which after a quarter turn about y points along world -z.
    Scene keyed(&camera);
    keyed.objects = before;
    keyed.editSelected(1.0f, glm::vec3(1, 0, 0), editModeTranslate);
    // One unit along world -z from z = 10 gives 9.
    expectNear(keyed.objects[1].position, {0, 1, 9}, 1e-5f, "a key step");
    Scene typed(&camera);
    typed.objects = before;
    applyEditSteps(typed, stepsToPosition(typed.objects[1], {0, 1, 9}));
    expectNear(typed.objects[1].position, keyed.objects[1].position, 1e-5f, "typing it gives what the key gives");
}

} // namespace
