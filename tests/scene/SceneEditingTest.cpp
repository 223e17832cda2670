/*
 * Drives a real Scene and Camera through adding, selecting and editing objects, with no models,
 * terrain or drawing. Each test starts with the camera one unit above the origin, looking along
 * +z, and may turn it to change what is in view. When there are objects and a camera, editSelected
 * picks the object in view, records its index and then edits it, so the view direction decides
 * what changes. The position and rotation getters follow that index and report zero when it names
 * no object.
 */
#include "scene/Scene.h"

#include "camera/Camera.h"
#include "scene/ObjectEditing.h"
#include "scene/ObjectTransform.h"

#include <gtest/gtest.h>

namespace {

// A scene without ground: heights are then taken above y = 0. No GL work happens here.
class SceneEditing : public ::testing::Test {
protected:
    SceneEditing()
        : camera(1.0471973f, 1.0f, 0.1f, 1000.0f)
        , scene(&camera)
    {
        // The scene was given the camera's address, so changes made here or later in a test are
        // what it sees when picking.
        camera.position = glm::vec3(0.0f, 1.0f, 0.0f);
        lookAlong(90.0f, 0.0f); // +z
    }

    // Setting the angles alone does not turn the view; the direction vectors follow only once they
    // are recomputed. Angles are in degrees, with yaw 90 along +z and 180 along -x.
    void lookAlong(float yaw, float pitch)
    {
        camera.yaw = yaw;
        camera.pitch = pitch;
        camera.updateCameraVectors();
    }

    // A null model is enough here, since picking and editing work from the object's matrix and
    // stored values.
    void add(const glm::vec3& position, bool selectable, const glm::vec3& rotation = glm::vec3(0.0f))
    {
        scene.addObject(nullptr, position, glm::vec3(1.0f), rotation, selectable, nullptr, false);
    }

    // Has to be declared before scene, which takes its address: members are built in this order
    // and destroyed in reverse, so the camera outlives the scene.
    Camera camera;
    Scene scene;
};

TEST_F(SceneEditing, ConstructionSetsTheLightsAndOwnsOnlyRendererAndEmptyLights)
{
    EXPECT_EQ(scene.camera, &camera);
    ASSERT_NE(scene.renderer, nullptr);
    ASSERT_NE(scene.lights, nullptr);
    EXPECT_TRUE(scene.lights->directionalLights.empty());
    EXPECT_TRUE(scene.lights->pointLights.empty());
    EXPECT_TRUE(scene.objects.empty());
    EXPECT_EQ(scene.selectedIndex, -1);
    EXPECT_TRUE(scene.shadowTransforms.empty());
    EXPECT_EQ(scene.shadowMaps, nullptr);
    EXPECT_EQ(scene.terrain, nullptr);
    EXPECT_EQ(scene.skybox, nullptr);
    EXPECT_EQ(scene.houseModel, nullptr);
    EXPECT_EQ(scene.idleAnimator, nullptr);
    EXPECT_EQ(scene.walkAnimation, nullptr);
    // GL never uses 0 as the name of a real program, so this shows that no shader has been built
    // yet.
    EXPECT_EQ(scene.lightingShader.id, 0u);

    EXPECT_EQ(scene.dirLight.color, glm::vec3(1.0f, 0.9f, 0.7f));
    EXPECT_EQ(scene.dirLight.ambient, glm::vec3(0.2f, 0.2f, 0.2f));
    EXPECT_EQ(scene.dirLight.diffuse, glm::vec3(0.9f, 0.6f, 0.4f));
    EXPECT_EQ(scene.dirLight.specular, glm::vec3(0.9f, 0.9f, 0.8f));
    EXPECT_EQ(scene.dirLight.direction, glm::vec3(-0.4f, -0.6f, -0.2f));
    EXPECT_EQ(scene.pointLight.color, glm::vec3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(scene.pointLight.ambient, glm::vec3(0.2f, 0.2f, 0.2f));
    EXPECT_EQ(scene.pointLight.diffuse, glm::vec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(scene.pointLight.specular, glm::vec3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(scene.pointLight.attenuation, glm::vec3(1.0f, 0.09f, 0.032f));
}

TEST_F(SceneEditing, ASceneNeverSetUpIsDestroyedSafely)
{
    // Allocated by hand so that the destructor runs at a chosen point, with an object in the list
    // whose model is null.
    auto* other = new Scene(&camera);
    other->addObject(nullptr, glm::vec3(1.0f), glm::vec3(1.0f), glm::vec3(0.0f), true, nullptr, false);
    delete other; // with a null terrain, models and shadow maps, only the renderer and lights go
    Scene noCamera(nullptr);
    // This call meets an empty list and the later one an object but no camera; both have to return
    // with the selection still at -1.
    noCamera.editSelected(1.0f, glm::vec3(1, 0, 0), editModeRotate);
    noCamera.addObject(nullptr, glm::vec3(0.0f), glm::vec3(1.0f), glm::vec3(0.0f), true, nullptr, false);
    noCamera.editSelected(1.0f, glm::vec3(1, 0, 0), editModeRotate);
    EXPECT_EQ(noCamera.selectedIndex, -1);
}

TEST_F(SceneEditing, AddedObjectKeepsEverythingItWasGiven)
{
    // Uneven scales and three different angles make a swapped component or argument show up in the
    // checks below.
    scene.addObject(nullptr, {2, 0.5f, 9}, {1, 2, 3}, {10, 20, 30}, true, nullptr, false);
    ASSERT_EQ(scene.objects.size(), 1u);
    const SceneObject& object = scene.objects[0];
    EXPECT_EQ(object.position, glm::vec3(2, 0.5f, 9));
    EXPECT_EQ(object.scale, glm::vec3(1, 2, 3));
    EXPECT_EQ(object.rotation, glm::vec3(10, 20, 30));
    EXPECT_EQ(object.modelMatrix, composeObjectMatrix({2, 0.5f, 9}, {1, 2, 3}, {10, 20, 30}));
    EXPECT_TRUE(object.selectable);
    EXPECT_FALSE(object.animated);
    EXPECT_EQ(object.animator, nullptr);
}

TEST_F(SceneEditing, AnimatorIsKeptOnlyForAnimatedObjects)
{
    // The camera's address serves merely as a recognisable pointer that is not null.
    Animator* fakeAnimator = reinterpret_cast<Animator*>(&camera); // never dereferenced here
    scene.addObject(nullptr, glm::vec3(0.0f), glm::vec3(1.0f), glm::vec3(0.0f), false, fakeAnimator, false);
    scene.addObject(nullptr, glm::vec3(0.0f), glm::vec3(1.0f), glm::vec3(0.0f), false, fakeAnimator, true);
    // Animated without an animator would have no pose to draw: it is drawn still.
    scene.addObject(nullptr, glm::vec3(0.0f), glm::vec3(1.0f), glm::vec3(0.0f), false, nullptr, true);
    EXPECT_EQ(scene.objects[0].animator, nullptr);
    EXPECT_FALSE(scene.objects[0].animated);
    EXPECT_EQ(scene.objects[1].animator, fakeAnimator);
    EXPECT_TRUE(scene.objects[1].animated);
    EXPECT_EQ(scene.objects[2].animator, nullptr);
    EXPECT_FALSE(scene.objects[2].animated);
}

TEST_F(SceneEditing, EditsTheNearestSelectableObjectInView)
{
    // The three objects lie 10, 4 and about 6.02 units from the eye. Index 1 is passed over, which
    // leaves index 2 as the nearest.
    add({0, 1, 10}, true);
    add({0, 1, 4}, false); // nearest, but not pickable
    add({0.5f, 1, 6}, true);
    scene.editSelected(12.0f, glm::vec3(0, 1, 0), editModeRotate);
    EXPECT_EQ(scene.selectedIndex, 2);
    EXPECT_EQ(scene.objects[2].rotation, glm::vec3(0, 12, 0));
    EXPECT_EQ(scene.objects[0].rotation, glm::vec3(0.0f));
    EXPECT_EQ(scene.objects[1].rotation, glm::vec3(0.0f));
    EXPECT_EQ(scene.selectedRotation(), glm::vec3(0, 12, 0));
    const glm::vec3 place = scene.selectedPosition();
    EXPECT_NEAR(place.x, 0.5f, 1e-6f);
    EXPECT_NEAR(place.y, 1.0f, 1e-6f);
    EXPECT_NEAR(place.z, 6.0f, 1e-6f);
}

TEST_F(SceneEditing, TurningTheCameraMovesEditingToTheOtherObject)
{
    add({0, 1, 5}, true);   // ahead along +z
    add({-20, 1, 0}, true); // along -x, farther
    scene.editSelected(1.0f, glm::vec3(1, 0, 0), editModeTranslate);
    EXPECT_EQ(scene.selectedIndex, 0);
    lookAlong(180.0f, 0.0f); // -x
    scene.editSelected(1.0f, glm::vec3(1, 0, 0), editModeTranslate);
    EXPECT_EQ(scene.selectedIndex, 1);
    // Only the newly picked object moves in the second edit, from -20 to -19; the other stays at
    // 1, where the first edit left it.
    EXPECT_NEAR(scene.objects[1].position.x, -19.0f, 1e-5f);
    EXPECT_NEAR(scene.objects[0].position.x, 1.0f, 1e-5f);
}

TEST_F(SceneEditing, LookingAtEmptySkyEditsNothingAndReportsZero)
{
    add({0, 1, 5}, true, {-90, 10, 0});
    // This edit makes a selection first, so the -1 below shows that it was dropped and not that it
    // never existed.
    scene.editSelected(1.0f, glm::vec3(0, 0, 1), editModeRotate);
    ASSERT_EQ(scene.selectedIndex, 0);
    lookAlong(90.0f, 89.0f); // straight up
    // Copied after the first edit, so it already includes that turn of 1 degree about z.
    const SceneObject before = scene.objects[0];
    scene.editSelected(1.0f, glm::vec3(0, 0, 1), editModeRotate);
    EXPECT_EQ(scene.selectedIndex, -1);
    EXPECT_EQ(scene.objects[0].rotation, before.rotation);
    EXPECT_EQ(scene.objects[0].modelMatrix, before.modelMatrix);
    EXPECT_EQ(scene.selectedPosition(), glm::vec3(0.0f));
    EXPECT_EQ(scene.selectedRotation(), glm::vec3(0.0f));
}

TEST_F(SceneEditing, NothingEverSelectedReportsZero)
{
    add({0, 1, 5}, true, {1, 2, 3});
    // The object stands in view, but adding it selects nothing; only an edit picks.
    EXPECT_EQ(scene.selectedPosition(), glm::vec3(0.0f));
    EXPECT_EQ(scene.selectedRotation(), glm::vec3(0.0f));
}

TEST_F(SceneEditing, EmptyListKeepsTheSelectionIndexAndReportsZero)
{
    // Index 4 names nothing in an empty list. The edit leaves it as it is, so the getters have to
    // cope with an index past the end as well as with -1.
    scene.selectedIndex = 4;
    scene.editSelected(1.0f, glm::vec3(1, 0, 0), editModeRotate);
    EXPECT_EQ(scene.selectedIndex, 4);
    EXPECT_EQ(scene.selectedPosition(), glm::vec3(0.0f));
    EXPECT_EQ(scene.selectedRotation(), glm::vec3(0.0f));
}

TEST_F(SceneEditing, RotateThereAndBackThroughTheScene)
{
    add({0, 1, 5}, true, {-90, -93, 0});
    const SceneObject before = scene.objects[0];
    // Each step is 0.048 degrees, so thirty make 1.44, above the 1 degree required below. Turning
    // leaves the origin in place, so the same object is picked at every step.
    for (int step = 0; step < 30; ++step)
        scene.editSelected(0.016f * 3.0f, glm::vec3(1, 0, 0), editModeRotate);
    EXPECT_GT(scene.objects[0].rotation.x, -90.0f + 1.0f);
    for (int step = 0; step < 30; ++step)
        scene.editSelected(-0.016f * 3.0f, glm::vec3(1, 0, 0), editModeRotate);
    EXPECT_NEAR(scene.objects[0].rotation.x, before.rotation.x, 1e-4f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(scene.objects[0].modelMatrix[c][r], before.modelMatrix[c][r], 1e-4f);
}

TEST_F(SceneEditing, TranslateThenRotateKeepsTheObjectWhereItWasMoved)
{
    // At unit scale the object's own axes have length 1 and stand at right angles, so moves of 2
    // and 1.5 combine to 2.5 units, above the bound of 2 below.
    add({0, 1, 8}, true, {-90, -160, 0});
    scene.editSelected(2.0f, glm::vec3(1, 0, 0), editModeTranslate);
    scene.editSelected(1.5f, glm::vec3(0, 0, 1), editModeTranslate);
    const glm::vec3 moved = scene.selectedPosition();
    EXPECT_GT(glm::length(moved - glm::vec3(0, 1, 8)), 2.0f);
    // The turn rebuilds the matrix from the stored position; had the moves not been written there,
    // the object would return to (0, 1, 8).
    scene.editSelected(5.0f, glm::vec3(0, 1, 0), editModeRotate);
    const glm::vec3 afterTurn = scene.selectedPosition();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(afterTurn[i], moved[i], 1e-4f) << "axis " << i;
}

} // namespace
