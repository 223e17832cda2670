/*
 * Checks how editObject turns or moves one object by a signed amount along an axis. The
 * parameterised tests run once each for x, y and z, on objects whose matrix already agrees with
 * their stored position, scale and rotation. Both kinds of edit have to keep the matrix and the
 * stored values in step: a rotation rebuilds the matrix from the stored position, so a move that
 * had reached only the matrix would be lost.
 */
#include "scene/ObjectEditing.h"

#include "scene/ObjectTransform.h"
#include "scene/PlacedObject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using scenefixtures::placedObject;

// Compares with a tolerance because repeated float additions do not cancel exactly. GLM indexes
// the column first, then the row.
void expectNear(const glm::mat4& actual, const glm::mat4& expected, float tolerance)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual[c][r], expected[c][r], tolerance) << "row " << r << " column " << c;
}

struct AxisCase {
    const char* name;
    glm::vec3 axis;
};

const AxisCase axisCases[] = {{"X", {1, 0, 0}}, {"Y", {0, 1, 0}}, {"Z", {0, 0, 1}}};

class EditAxis : public ::testing::TestWithParam<AxisCase> {};

TEST_P(EditAxis, RotateThereAndBackRestoresTheObject)
{
    const glm::vec3 axis = GetParam().axis;
    SceneObject object = placedObject({11.8f, -83.2f, 23.45f}, glm::vec3(1.5f), {-90, -93, 0});
    const SceneObject before = object;
    for (int step = 0; step < 20; ++step)
        editObject(object, 0.05f, axis, editModeRotate);
    // Twenty steps of 0.05 add up to 1 degree; the dot product with the unit axis picks the edited
    // angle out of the difference.
    EXPECT_NEAR(glm::dot(object.rotation - before.rotation, axis), 1.0f, 1e-4f);
    for (int step = 0; step < 20; ++step)
        editObject(object, -0.05f, axis, editModeRotate);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(object.rotation[i], before.rotation[i], 1e-4f);
    expectNear(object.modelMatrix, before.modelMatrix, 1e-4f);
    EXPECT_EQ(object.position, before.position);
}

TEST_P(EditAxis, RotateKeepsTheStoredPlaceAndRebuildsFromIt)
{
    const glm::vec3 axis = GetParam().axis;
    SceneObject object = placedObject({1, 2, 3}, {1, 2, 3}, {10, 20, 30});
    editObject(object, 7.5f, axis, editModeRotate);
    EXPECT_EQ(object.rotation, glm::vec3(10, 20, 30) + axis * 7.5f);
    EXPECT_EQ(object.modelMatrix, composeObjectMatrix({1, 2, 3}, {1, 2, 3}, object.rotation));
}

TEST_P(EditAxis, TranslateOfAnUnturnedObjectMovesAlongTheWorldAxis)
{
    const glm::vec3 axis = GetParam().axis;
    SceneObject object = placedObject({4, 5, 6}, glm::vec3(1.0f), glm::vec3(0.0f));
    editObject(object, -0.75f, axis, editModeTranslate);
    // With no rotation and unit scale the object's own axes are the world axes, so a step of -0.75
    // along x takes 4 to 3.25.
    const glm::vec3 expected = glm::vec3(4, 5, 6) - 0.75f * axis;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(object.position[i], expected[i], 1e-6f);
        EXPECT_NEAR(matrixOrigin(object.modelMatrix)[i], expected[i], 1e-6f);
    }
    EXPECT_EQ(object.rotation, glm::vec3(0.0f));
}

TEST_P(EditAxis, TranslateThenRotateDoesNotMakeTheObjectJump)
{
    const glm::vec3 axis = GetParam().axis;
    SceneObject object = placedObject({1.5f, -80.0f, 12.5f}, glm::vec3(1.5f), {-90, 35, 0});
    for (int step = 0; step < 10; ++step)
        editObject(object, 0.3f, axis, editModeTranslate);
    const glm::vec3 moved = matrixOrigin(object.modelMatrix);
    // Ten steps of 0.3 along an axis scaled by 1.5 cover about 4.5 units, so this bound rules out
    // a translation that did nothing.
    EXPECT_GT(glm::length(moved - glm::vec3(1.5f, -80.0f, 12.5f)), 1.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(object.position[i], moved[i], 1e-5f);

    // A small turn is enough to force the rebuild; a stale stored position would show as a jump
    // back by the whole distance moved.
    editObject(object, 0.01f, glm::vec3(0, 1, 0), editModeRotate);
    const glm::vec3 afterTurn = matrixOrigin(object.modelMatrix);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(afterTurn[i], moved[i], 1e-5f) << "axis " << i;
}

INSTANTIATE_TEST_SUITE_P(Axes, EditAxis, ::testing::ValuesIn(axisCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Edit, TranslateStepsAlongTheObjectsOwnTurnedAndScaledAxes)
{
    // Turned 90 degrees about y and scaled by 2, the object's x axis is world -z, two units long.
    SceneObject object = placedObject({0, 0, 0}, glm::vec3(2.0f), {0, 90, 0});
    editObject(object, 1.0f, glm::vec3(1, 0, 0), editModeTranslate);
    EXPECT_NEAR(object.position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(object.position.z, -2.0f, 1e-5f);
    EXPECT_EQ(object.position, matrixOrigin(object.modelMatrix));
}

TEST(Edit, UnknownModeLeavesTheObjectAlone)
{
    SceneObject object = placedObject({1, 2, 3}, glm::vec3(1.0f), {5, 6, 7});
    const SceneObject before = object;
    // Both numbers serve as modes that editObject does not know, and the object has to come out
    // equal without any tolerance.
    editObject(object, 3.0f, glm::vec3(1, 0, 0), 2);
    editObject(object, 3.0f, glm::vec3(1, 0, 0), -1);
    EXPECT_EQ(object.modelMatrix, before.modelMatrix);
    EXPECT_EQ(object.position, before.position);
    EXPECT_EQ(object.rotation, before.rotation);
}

} // namespace
