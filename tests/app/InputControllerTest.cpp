/*
 * Plays scripted frames and window events to an input controller and checks what reaches the
 * camera, the view's switches, the scene, the window and the console. A frame first changes the
 * keys on a scripted window, which passes each press and release to the controller as an event,
 * and then lets the controller process its input, where it can also read which keys are down. The
 * window's clock moves only when a test moves it and is separate from the frame time handed in:
 * playback follows the clock, motion and edits the frame time. Tables run the same check over many
 * keys.
 */
#include "app/InputController.h"

#include "app/ViewState.h"
#include "InputControllerScript.h"
#include "camera/Camera.h"
#include "common/Transforms.h"
#include "scene/Scene.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>

namespace {

// Searches again one character after each match, so overlapping matches count too; a word that
// does not occur gives 0.
int occurrences(const std::string& text, const std::string& word)
{
    int count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

// The members are public because the lambdas in the key tables read them from outside the class.
class InputFixture : public ::testing::Test {
public:
    InputFixture()
        : controller(&camera, &view, window.port())
    {
        // As in the viewer, the window's key events reach the controller's key callback.
        window.keyEvents = [this](int key, int action) { controller.onKey(key, 0, action, 0); };
        // Actions the controller does not carry out itself end up here. The hook runs only once a
        // test sends input, by which time the vector declared after the controller exists.
        controller.otherActions = [this](Action action) { otherActions.push_back(action); };
    }

    // Plays one frame: keys not listed are released, new ones pressed, and only then is the input
    // processed, as events come before a frame's work. A key listed in two calls running stays
    // down and sends no second press. The window's clock does not move here; a test that needs
    // time to pass sets it.
    void frame(std::initializer_list<int> keys, float deltaTime = 0.01f)
    {
        window.hold(keys);
        controller.processInput(nullptr, deltaTime);
    }

    // An object straight ahead of the camera, so every edit picks it.
    SceneObject& placeObjectInView()
    {
        // The place goes into both the position and the model matrix, so the two agree before the
        // first edit.
        SceneObject object;
        object.position = camera.position + 5.0f * camera.front;
        object.modelMatrix = transforms::translation(object.position);
        object.selectable = true;
        // The returned reference points into the scene's vector, so it holds only until another
        // object is added.
        scene.objects.push_back(object);
        return scene.objects.back();
    }

    // Members are built in this order and destroyed in reverse. The temporary directory and the
    // stream captures therefore outlast the controller, and the camera, view and window it is
    // built from exist before it.
    InsideTempDir workingDirectory;
    StreamCapture out {std::cout};
    StreamCapture err {std::cerr};
    Camera camera {1.0471973f, 1.0f, 0.1f, 1000.0f};
    Scene scene {&camera};
    ScriptedWindow window;
    ViewState view;
    InputController controller;
    // The actions handed on to the tools and the panel, in order.
    std::vector<Action> otherActions;
};

using InputControllerKeys = InputFixture;

// Two viewers in one process (as the tests run them) keep apart: a key flips the switches of
// its own controller's view, and the latches that hold it are that controller's.
TEST_F(InputControllerKeys, EachControllerFlipsItsOwnViewState)
{
    Camera otherCamera(1.0f, 1.0f, 0.1f, 10.0f);
    ScriptedWindow otherWindow;
    ViewState otherView;
    // Everything this controller is given is its own, so a change seen in the other view could
    // only come through state the two share.
    InputController other(&otherCamera, &otherView, otherWindow.port());
    frame({GLFW_KEY_L, GLFW_KEY_N, GLFW_KEY_SPACE});
    EXPECT_FALSE(view.switches.isPointLightOn());
    EXPECT_FALSE(view.switches.isNormalMappingOn());
    EXPECT_TRUE(view.switches.wireframe);
    EXPECT_TRUE(otherView.switches.isPointLightOn()) << "the other view is untouched";
    EXPECT_TRUE(otherView.switches.isNormalMappingOn());
    EXPECT_FALSE(otherView.switches.wireframe);
    // This window has no key event hook, so the press reaches the second controller only as a key
    // that reads down.
    otherWindow.hold({GLFW_KEY_L});
    other.processInput(nullptr, 0.01f);
    EXPECT_FALSE(otherView.switches.isPointLightOn()) << "a latch held by the first controller does not stop the second";
    // L has been down since the first frame, so no new press is sent; N and Space are released
    // here.
    frame({GLFW_KEY_L});
    EXPECT_FALSE(view.switches.isPointLightOn()) << "still the first press";
}

// One key that acts once per press, with a way to see it act.
struct EdgeKeyCase {
    const char* name;
    int key;
    // Set for keys that do nothing until the controller has a scene.
    bool needsScene;
    // A reading of what the key changes; a change between frames is one firing.
    std::function<int(InputFixture&)> state;
};

// Most readings are switches that flip back and forth. P has no switch, so its printed lines are
// counted instead.
const EdgeKeyCase edgeKeyCases[] = {
    {"Tab", GLFW_KEY_TAB, true, [](InputFixture& f) { return f.controller.transformMode; }},
    {"P", GLFW_KEY_P, true, [](InputFixture& f) { return occurrences(f.out.str(), "Position: "); }},
    {"Space", GLFW_KEY_SPACE, false, [](InputFixture& f) { return int(f.view.switches.wireframe); }},
    {"L", GLFW_KEY_L, false, [](InputFixture& f) { return int(f.view.switches.pointLightOn); }},
    {"N", GLFW_KEY_N, false, [](InputFixture& f) { return int(f.view.switches.normalMappingOn); }},
    {"R", GLFW_KEY_R, false, [](InputFixture& f) { return int(f.controller.recording); }},
    {"F1", GLFW_KEY_F1, false, [](InputFixture& f) { return int(f.camera.playing); }},
    {"F11", GLFW_KEY_F11, false, [](InputFixture& f) { return int(f.controller.fullscreen); }},
};

class InputControllerEdgeKey : public InputFixture, public ::testing::WithParamInterface<EdgeKeyCase> {};

TEST_P(InputControllerEdgeKey, HeldFiresOnceAndAgainAfterARelease)
{
    const EdgeKeyCase& c = GetParam();
    if (c.needsScene)
        controller.scene = &scene;
    // A long path, so F1 playback runs through the whole script.
    camera.poses.resize(2);
    // The script below spans 0.09 s, so playback cannot end on its own and look like a firing of
    // F1.
    camera.poses[1].time = 1000.0f;
    // Frames 0 to 2 are one press, 4 and 5 a second, 8 a third: firings are expected in frames 0,
    // 4 and 8 alone. A single released frame is enough to arm the key again.
    const bool held[] = {true, true, true, false, true, true, false, false, true};
    const bool fires[] = {true, false, false, false, true, false, false, false, true};
    int previous = c.state(*this);
    for (size_t i = 0; i < std::size(held); ++i) {
        window.clock += 0.01f;
        if (held[i])
            frame({c.key});
        else
            frame({});
        // Compared with the frame before, not with the start, because a switch that has flipped
        // twice reads as it did at first.
        const int now = c.state(*this);
        EXPECT_EQ(now != previous, fires[i]) << "frame " << i;
        previous = now;
    }
}

TEST_P(InputControllerEdgeKey, NothingFiresWithoutTheKey)
{
    const EdgeKeyCase& c = GetParam();
    controller.scene = &scene;
    const int before = c.state(*this);
    // Other keys are held, so the frames are not idle, yet the reading must stay the same.
    for (int i = 0; i < 3; ++i)
        frame({GLFW_KEY_W, GLFW_KEY_A});
    EXPECT_EQ(c.state(*this), before);
}

// At a few frames a second a whole tap can fall between two frames: it still fires, once.
TEST_P(InputControllerEdgeKey, ATapBetweenFramesFiresOnce)
{
    const EdgeKeyCase& c = GetParam();
    controller.scene = &scene;
    camera.poses.resize(2);
    camera.poses[1].time = 1000.0f;
    // The last two frames each have a tap of their own, so taps in neighbouring frames must not
    // merge into one.
    const bool tapped[] = {true, false, false, true, true};
    for (size_t i = 0; i < std::size(tapped); ++i) {
        const int before = c.state(*this);
        window.clock += 0.01f;
        // The key is up again before the frame looks at it, so only the recorded press event can
        // make it fire.
        if (tapped[i])
            window.tap(c.key);
        frame({});
        EXPECT_EQ(c.state(*this) != before, tapped[i]) << "frame " << i;
    }
}

// Held, then let go and pressed again between two frames: that is a second press.
TEST_P(InputControllerEdgeKey, PressedAgainBetweenFramesFiresAgain)
{
    const EdgeKeyCase& c = GetParam();
    controller.scene = &scene;
    camera.poses.resize(2);
    camera.poses[1].time = 1000.0f;
    int before = c.state(*this);
    frame({c.key});
    EXPECT_NE(c.state(*this), before);
    before = c.state(*this);
    window.clock += 0.01f;
    // The key reads down in the frame before and in the one after, so the new press shows only in
    // the events sent between them.
    window.release(c.key);
    window.press(c.key);
    // The key is already down, so this call sends no further press of its own.
    frame({c.key});
    EXPECT_NE(c.state(*this), before);
    before = c.state(*this);
    window.clock += 0.01f;
    frame({c.key});
    EXPECT_EQ(c.state(*this), before) << "still the same press";
}

INSTANTIATE_TEST_SUITE_P(Keys, InputControllerEdgeKey, ::testing::ValuesIn(edgeKeyCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputControllerKeys, TabSwitchesTranslateThenRotate)
{
    controller.scene = &scene;
    frame({GLFW_KEY_TAB});
    // The mode starts at 1, rotate, so the first Tab goes to 0, translate.
    EXPECT_EQ(controller.transformMode, 0);
    frame({});
    frame({GLFW_KEY_TAB});
    EXPECT_EQ(controller.transformMode, 1);
    EXPECT_EQ(out.str(), "Transform mode: TRANSLATE\nTransform mode: ROTATE\n");
}

TEST_F(InputControllerKeys, SceneKeysWaitForTheScene)
{
    SceneObject& object = placeObjectInView();
    // Half a second of Right and K would turn the object if the missing scene did not hold them
    // back.
    frame({GLFW_KEY_TAB, GLFW_KEY_P, GLFW_KEY_RIGHT, GLFW_KEY_K}, 0.5f);
    EXPECT_EQ(controller.transformMode, 1);
    EXPECT_EQ(object.rotation, glm::vec3(0.0f));
    EXPECT_EQ(out.str(), "");
    controller.scene = &scene;
    // Tab stays down from the frame before and sends no new event. Its press must not be used up
    // while there is no scene, or it could not fire here.
    frame({GLFW_KEY_TAB}, 0.5f);
    EXPECT_EQ(controller.transformMode, 0) << "Tab, held before the scene came, fires now";
}

TEST_F(InputControllerKeys, PBeforeAnyEditPrintsZeros)
{
    controller.scene = &scene;
    placeObjectInView();
    frame({GLFW_KEY_P});
    // The object has not been edited yet, so both lines are zeros. The whole output is compared,
    // which also fixes its format: whole numbers print without decimals.
    EXPECT_EQ(out.str(), "Position: x=0 y=0 z=0\nRotation: x=0 y=0 z=0\n");
}

// An editing key and the axis it works on; the same vector serves for turning and for moving.
struct EditKeyCase {
    const char* name;
    int key;
    glm::vec3 change; // per unit of amount
};

// Right and Left work on x, Up and Down on z, K and M on y.
const EditKeyCase editKeyCases[] = {
    {"Right", GLFW_KEY_RIGHT, {1, 0, 0}},
    {"Left", GLFW_KEY_LEFT, {-1, 0, 0}},
    {"Up", GLFW_KEY_UP, {0, 0, 1}},
    {"Down", GLFW_KEY_DOWN, {0, 0, -1}},
    {"K", GLFW_KEY_K, {0, 1, 0}},
    {"M", GLFW_KEY_M, {0, -1, 0}},
};

class InputControllerEditKey : public InputFixture, public ::testing::WithParamInterface<EditKeyCase> {};

TEST_P(InputControllerEditKey, RotatesByFrameTimeTimesEditStep)
{
    controller.scene = &scene;
    SceneObject& object = placeObjectInView();
    // Two different frame times show that the edit scales with time. Neither exceeds the quarter
    // second cap, so both count in full.
    frame({GetParam().key}, 0.25f);
    frame({GetParam().key}, 0.125f);
    const glm::vec3 expected = 1.125f * GetParam().change; // 0.375 s at 3 degrees per second
    EXPECT_NEAR(object.rotation.x, expected.x, 1e-5f);
    EXPECT_NEAR(object.rotation.y, expected.y, 1e-5f);
    EXPECT_NEAR(object.rotation.z, expected.z, 1e-5f);
}

TEST_P(InputControllerEditKey, TranslatesInTranslateMode)
{
    controller.scene = &scene;
    SceneObject& object = placeObjectInView();
    // The fourth column of the matrix holds the translation.
    const glm::vec3 start(object.modelMatrix[3]);
    // The switch to translate gets a frame of its own with no time in it, so it cannot move the
    // object.
    frame({GLFW_KEY_TAB}, 0.0f);
    frame({GetParam().key}, 0.25f);
    const glm::vec3 moved = glm::vec3(object.modelMatrix[3]) - start;
    // 0.25 s at 3 units per second is 0.75 units.
    EXPECT_NEAR(moved.x, 0.75f * GetParam().change.x, 1e-5f);
    EXPECT_NEAR(moved.y, 0.75f * GetParam().change.y, 1e-5f);
    EXPECT_NEAR(moved.z, 0.75f * GetParam().change.z, 1e-5f);
    EXPECT_EQ(object.rotation, glm::vec3(0.0f));
}

TEST_P(InputControllerEditKey, StopsInTheFrameAfterItsRelease)
{
    controller.scene = &scene;
    SceneObject& object = placeObjectInView();
    frame({GetParam().key}, 0.25f);
    frame({GetParam().key}, 0.25f);
    const glm::vec3 edited = object.rotation;
    frame({}, 0.25f);
    // Exact equality is meant: with the key up, not even a small remainder may be added.
    EXPECT_EQ(object.rotation, edited);
}

INSTANTIATE_TEST_SUITE_P(Keys, InputControllerEditKey, ::testing::ValuesIn(editKeyCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputControllerKeys, TwoEditingKeysHeldEditTwice)
{
    controller.scene = &scene;
    SceneObject& object = placeObjectInView();
    // Each key edits its own axis by 0.25 s * 3 = 0.75 degrees.
    frame({GLFW_KEY_RIGHT, GLFW_KEY_K}, 0.25f);
    EXPECT_NEAR(object.rotation.x, 0.75f, 1e-5f);
    EXPECT_NEAR(object.rotation.y, 0.75f, 1e-5f);
    // K is released here. Right adds 0.75 to x and Left takes it away again, while Up turns z by
    // 0.75.
    frame({GLFW_KEY_RIGHT, GLFW_KEY_LEFT, GLFW_KEY_UP}, 0.25f);
    EXPECT_NEAR(object.rotation.x, 0.75f, 1e-5f) << "Right and Left each edit and cancel out";
    EXPECT_NEAR(object.rotation.z, 0.75f, 1e-5f);
}

TEST_F(InputControllerKeys, PAfterAnEditPrintsTheRotation)
{
    controller.scene = &scene;
    placeObjectInView();
    // Ten short frames instead of one of 2.5 s, which would be cut to a quarter second and give
    // only 0.75 degrees.
    for (int i = 0; i < 10; ++i)
        frame({GLFW_KEY_K}, 0.25f); // 7.5 degrees about y in all
    frame({GLFW_KEY_P});
    // Only the rotation line is searched for, as the position line printed before it is not what
    // this test checks. Steps of 0.75 add up exactly in a float, so the text is 7.5 with no stray
    // digits.
    EXPECT_NE(out.str().find("Rotation: x=0 y=7.5 z=0\n"), std::string::npos) << out.str();
}

// A movement key and its direction, as multiples of the camera's own front and right vectors.
struct MoveKeyCase {
    const char* name;
    int key;
    float alongFront;
    float alongRight;
};

const MoveKeyCase moveKeyCases[] = {
    {"W", GLFW_KEY_W, 1, 0},
    {"S", GLFW_KEY_S, -1, 0},
    {"A", GLFW_KEY_A, 0, -1},
    {"D", GLFW_KEY_D, 0, 1},
};

class InputControllerMoveKey : public InputFixture, public ::testing::WithParamInterface<MoveKeyCase> {};

TEST_P(InputControllerMoveKey, HeldMovesEveryFrame)
{
    const MoveKeyCase& c = GetParam();
    const glm::vec3 start = camera.position;
    // Each frame is just as long as the cap allows, so the four make up a full second and 8.5
    // units.
    for (int i = 0; i < 4; ++i)
        frame({c.key}, 0.25f);
    // Four frames of 0.25 s at 8.5 units per second.
    const glm::vec3 expected = start + 8.5f * (c.alongFront * camera.front + c.alongRight * camera.right);
    EXPECT_NEAR(camera.position.x, expected.x, 1e-4f);
    EXPECT_NEAR(camera.position.y, expected.y, 1e-4f);
    EXPECT_NEAR(camera.position.z, expected.z, 1e-4f);
}

TEST_P(InputControllerMoveKey, StopsInTheFrameAfterItsRelease)
{
    frame({GetParam().key}, 0.25f);
    frame({GetParam().key}, 0.25f);
    const glm::vec3 moved = camera.position;
    frame({}, 0.25f);
    // Compared exactly: the camera has no glide after the key is let go.
    EXPECT_EQ(camera.position, moved);
}

INSTANTIATE_TEST_SUITE_P(Keys, InputControllerMoveKey, ::testing::ValuesIn(moveKeyCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputControllerKeys, OppositeMoveKeysCancel)
{
    const glm::vec3 start = camera.position;
    frame({GLFW_KEY_W, GLFW_KEY_S, GLFW_KEY_A, GLFW_KEY_D}, 0.5f);
    // A small tolerance is left because adding and subtracting the steps may not round back to the
    // start.
    EXPECT_NEAR(glm::length(camera.position - start), 0.0f, 1e-5f);
}

// A frame time and the part of it that keys may use, which is the smaller of the frame time and
// 0.25 s.
struct KeyStepCase {
    const char* name;
    float deltaTime;
    float keyStep; // the time keyboard motion and edits use
};

// The row at 0.25 is the last one used in full; 0.4 s already counts as 0.25 s.
const KeyStepCase keyStepCases[] = {
    {"Zero", 0.0f, 0.0f},
    {"ShortFrame", 0.1f, 0.1f},
    {"AtTheCap", 0.25f, 0.25f},
    {"SlowFrame", 0.4f, 0.25f},
    {"LoadOrStall", 3.0f, 0.25f},
    {"StoppedForAnHour", 3600.0f, 0.25f},
};

class InputControllerKeyStep : public InputFixture, public ::testing::WithParamInterface<KeyStepCase> {};

// A stall must not throw the camera or the edited object across the town.
TEST_P(InputControllerKeyStep, MotionAndEditsUseAtMostAQuarterSecond)
{
    const KeyStepCase& c = GetParam();
    controller.scene = &scene;
    SceneObject& object = placeObjectInView();
    const glm::vec3 start = camera.position;
    // Kept from before the frame, as the direction the move is measured against.
    const glm::vec3 front = camera.front;
    frame({GLFW_KEY_W, GLFW_KEY_K}, c.deltaTime);
    // The length fixes how far the camera went and the dot product that it went straight ahead.
    // For the hour-long frame both must be 8.5 * 0.25 = 2.125 units.
    EXPECT_NEAR(glm::length(camera.position - start), 8.5f * c.keyStep, 1e-4f);
    EXPECT_NEAR(glm::dot(camera.position - start, front), 8.5f * c.keyStep, 1e-4f);
    EXPECT_NEAR(object.rotation.y, 3.0f * c.keyStep, 1e-5f);
}

// Recording keeps real time: a long frame still writes a sample per half second of it.
TEST_P(InputControllerKeyStep, RecordingKeepsRealTime)
{
    const KeyStepCase& c = GetParam();
    // Recording starts in a frame without time, so the accumulator holds nothing but the next
    // frame's time.
    frame({GLFW_KEY_R}, 0.0f);
    ASSERT_TRUE(controller.recording);
    frame({}, c.deltaTime);
    // What is left after whole half seconds are taken off: 0.4 s leaves 0.4, while 3 s is six
    // samples and leaves 0. Had the key cap applied here, 3 s would leave 0.25.
    EXPECT_NEAR(controller.sampleAccumulator, std::fmod(c.deltaTime, 0.5f), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Frames, InputControllerKeyStep, ::testing::ValuesIn(keyStepCases),
    [](const auto& info) { return std::string(info.param.name); });

// What the viewer does once the load is over: the presses made while loading are dropped, so
// nothing acts in the first frames, whose frame time is the whole load. A key still held then
// is held, and moves by a capped step.
TEST_F(InputControllerKeys, KeysTappedWhileLoadingDoNotActAfterwards)
{
    placeObjectInView();
    // A copy from before the taps, to compare with after the first frames.
    const RenderSwitches switches = view.switches;
    // These keys are up again by the time a frame runs; only their recorded presses could act.
    for (int key : {GLFW_KEY_TAB, GLFW_KEY_P, GLFW_KEY_RIGHT, GLFW_KEY_SPACE, GLFW_KEY_L, GLFW_KEY_N, GLFW_KEY_R,
             GLFW_KEY_F11, GLFW_KEY_W})
        window.tap(key);
    // Pressed and not released, so it still reads down after the recorded presses are dropped.
    window.press(GLFW_KEY_A);
    controller.scene = &scene;
    // Has to come after the presses and before the first frame. Any later, and that frame would
    // act on the taps, the scene keys included, since the scene is now set.
    controller.forgetKeyPresses();

    const glm::vec3 start = camera.position;
    window.clock = 3.0f;
    // Called directly, because the fixture's frame with no keys listed would release A.
    controller.processInput(nullptr, 0.0f); // first frame
    controller.processInput(nullptr, 3.0f); // second: the load's time
    EXPECT_EQ(controller.transformMode, 1);
    EXPECT_EQ(out.str(), "") << "no Tab, P or R line";
    EXPECT_EQ(scene.objects.back().rotation, glm::vec3(0.0f));
    EXPECT_EQ(view.switches.wireframe, switches.wireframe);
    EXPECT_EQ(view.switches.pointLightOn, switches.pointLightOn);
    EXPECT_EQ(view.switches.normalMappingOn, switches.normalMappingOn);
    EXPECT_FALSE(controller.recording);
    EXPECT_FALSE(controller.fullscreen);
    const glm::vec3 moved = camera.position - start;
    EXPECT_NEAR(glm::dot(moved, camera.front), 0.0f, 1e-4f) << "W was only tapped";
    // The three seconds are cut to the cap, so A moves the camera 8.5 * 0.25 = 2.125 units to the
    // left.
    EXPECT_NEAR(glm::dot(moved, camera.right), -8.5f * InputController::maxKeyStep, 1e-4f) << "A is still held";
}

TEST_F(InputControllerKeys, EscapeClosesEveryFrameItIsHeldEvenWithoutACamera)
{
    frame({GLFW_KEY_ESCAPE});
    frame({GLFW_KEY_ESCAPE});
    // Escape has no latch: it asks again in each frame it is down, unlike the keys that fire once
    // per press.
    EXPECT_EQ(window.closeRequests, 2);

    ScriptedWindow other;
    ViewState otherView;
    // A null camera is allowed here, and processing must return before any step that would use it.
    InputController cameraless(nullptr, &otherView, other.port());
    other.hold({GLFW_KEY_ESCAPE, GLFW_KEY_W, GLFW_KEY_SPACE, GLFW_KEY_R});
    cameraless.processInput(nullptr, 0.5f);
    EXPECT_EQ(other.closeRequests, 1);
    EXPECT_FALSE(otherView.switches.wireframe) << "nothing but Escape works without a camera";
    EXPECT_FALSE(cameraless.recording);
}

TEST_F(InputControllerKeys, SpaceTurnsWireframeOnThenOff)
{
    frame({GLFW_KEY_SPACE});
    EXPECT_TRUE(view.switches.wireframe);
    frame({});
    frame({GLFW_KEY_SPACE});
    EXPECT_FALSE(view.switches.wireframe);
}

TEST_F(InputControllerKeys, FullScreenRoundTripRestoresTheWindowedPlace)
{
    // Four different numbers, none of them the script's defaults, so swapped or default values
    // would show.
    window.rect = WindowRect {37, 59, 640, 480};
    frame({GLFW_KEY_F11});
    EXPECT_TRUE(controller.fullscreen);
    EXPECT_EQ(window.fullScreenEntries, 1);
    // The script changes its rectangle to 1920 by 1080 on entering, so these match only if the
    // place was read before the switch.
    EXPECT_EQ(controller.savedX, 37);
    EXPECT_EQ(controller.savedY, 59);
    EXPECT_EQ(controller.savedWidth, 640);
    EXPECT_EQ(controller.savedHeight, 480);
    frame({});
    // Leaving hands the saved rectangle back through the port, where the script logs it.
    frame({GLFW_KEY_F11});
    EXPECT_FALSE(controller.fullscreen);
    ASSERT_EQ(window.windowedRestores.size(), 1u);
    const WindowRect restored = window.windowedRestores.front();
    EXPECT_EQ(restored.x, 37);
    EXPECT_EQ(restored.y, 59);
    EXPECT_EQ(restored.width, 640);
    EXPECT_EQ(restored.height, 480);
}

TEST_F(InputControllerKeys, FullScreenWithoutAMonitorStaysWindowed)
{
    window.monitorAvailable = false;
    frame({GLFW_KEY_F11});
    EXPECT_FALSE(controller.fullscreen);
    frame({});
    // The failed attempt must not leave the controller believing it is full screen, or this press
    // would try to restore a window.
    frame({GLFW_KEY_F11});
    EXPECT_FALSE(controller.fullscreen);
    EXPECT_TRUE(window.windowedRestores.empty()) << "there is nothing to leave";
}

TEST_F(InputControllerKeys, F1WithoutPosesReportsAndKeepsControl)
{
    frame({GLFW_KEY_F1});
    EXPECT_FALSE(camera.playing);
    // The message goes to the error stream, and the flag above shows that playback did not begin.
    EXPECT_EQ(err.str(), "No recorded camera poses available for playback.\n");
}

TEST_F(InputControllerKeys, F1StartsWithTheClockAndPlaysBackInTheSameFrame)
{
    CameraPose first;
    // The poses run from 40 to 41 and the clock from 7, so playback has to measure both from their
    // own starts.
    first.time = 40.0f;
    first.position = {1, 2, 3};
    first.fov = 30.0f;
    CameraPose second = first;
    second.time = 41.0f;
    second.position = {3, 2, 3};
    camera.poses = {first, second};
    window.clock = 7.0f;
    frame({GLFW_KEY_F1});
    ASSERT_TRUE(camera.playing);
    EXPECT_EQ(camera.playbackStartTime, 7.0f);
    EXPECT_NEAR(camera.position.x, 1.0f, 1e-5f);
    // Half a second after the start corresponds to pose time 40.5, midway between x = 1 and x = 3.
    window.clock = 7.5f;
    frame({GLFW_KEY_F1}); // still held: no stop
    EXPECT_TRUE(camera.playing);
    EXPECT_NEAR(camera.position.x, 2.0f, 1e-5f);
    // The released frame still plays: 0.75 of the way from 1 to 3 is 2.5.
    window.clock = 7.75f;
    frame({});
    // A full second has now passed, which would put the camera at x = 3. The stop comes first in
    // the frame, so it stays at 2.5.
    window.clock = 8.0f;
    frame({GLFW_KEY_F1});
    EXPECT_FALSE(camera.playing);
    EXPECT_NEAR(camera.position.x, 2.5f, 1e-5f) << "stopping keeps the pose";
}

TEST_F(InputControllerKeys, PlaybackPutsTheRecordedPoseBackOverKeyboardMoves)
{
    CameraPose only;
    only.time = 1.0f;
    only.position = {5, 6, 7};
    only.yaw = 10.0f;
    only.fov = 50.0f;
    // Both poses have the same place, so any difference found later comes from the keyboard.
    CameraPose later = only;
    later.time = 100.0f;
    camera.poses = {only, later};
    frame({GLFW_KEY_F1});
    // W alone would move the camera by a capped step of 2.125 units. Playback runs after the keys
    // in the frame and overwrites that.
    frame({GLFW_KEY_W}, 1.0f);
    EXPECT_NEAR(camera.position.x, 5.0f, 1e-5f);
    EXPECT_NEAR(camera.position.z, 7.0f, 1e-5f);
}

TEST_F(InputControllerKeys, NAndF11WaitForThePlaybackToEnd)
{
    CameraPose first;
    first.time = 0.0f;
    CameraPose last;
    last.time = 1.0f;
    camera.poses = {first, last};
    const bool normalMapping = view.switches.normalMappingOn;

    window.clock = 10.0f;
    // F1 is handled before the other two, so playback already holds them back in the frame that
    // starts it.
    frame({GLFW_KEY_F1, GLFW_KEY_N, GLFW_KEY_F11});
    ASSERT_TRUE(camera.playing);
    window.clock = 10.5f;
    frame({GLFW_KEY_N, GLFW_KEY_F11});
    EXPECT_EQ(view.switches.normalMappingOn, normalMapping);
    EXPECT_FALSE(controller.fullscreen);

    window.clock = 11.0f; // playback reaches its last pose in this frame
    frame({GLFW_KEY_N, GLFW_KEY_F11});
    EXPECT_FALSE(camera.playing);
    EXPECT_EQ(view.switches.normalMappingOn, normalMapping) << "N is not looked at in the frame playback ends";
    EXPECT_FALSE(controller.fullscreen);

    window.clock = 11.1f;
    // Both keys have been down since the first frame. Their presses were held back, not used up,
    // so the first frame after playback acts on them.
    frame({GLFW_KEY_N, GLFW_KEY_F11});
    EXPECT_EQ(view.switches.normalMappingOn, !normalMapping);
    EXPECT_TRUE(controller.fullscreen);
    frame({GLFW_KEY_N, GLFW_KEY_F11});
    EXPECT_EQ(view.switches.normalMappingOn, !normalMapping) << "and only once";
    EXPECT_TRUE(controller.fullscreen);
    frame({});
    frame({GLFW_KEY_N});
    EXPECT_EQ(view.switches.normalMappingOn, normalMapping);
}

// A key that playback holds back, and the switch it flips.
struct IgnoredKeyCase {
    const char* name;
    int key;
    std::function<bool(InputFixture&)> state;
};

const IgnoredKeyCase ignoredDuringPlayback[] = {
    {"N", GLFW_KEY_N, [](InputFixture& f) { return f.view.switches.normalMappingOn; }},
    {"F11", GLFW_KEY_F11, [](InputFixture& f) { return f.controller.fullscreen; }},
};

class InputControllerDuringPlayback : public InputFixture, public ::testing::WithParamInterface<IgnoredKeyCase> {};

// A tap while N and F11 are not looked at is gone with that state: it must not act seconds
// later, when playback ends.
TEST_P(InputControllerDuringPlayback, ATapIsForgottenWhenPlaybackEnds)
{
    const IgnoredKeyCase& c = GetParam();
    CameraPose first;
    first.time = 0.0f;
    CameraPose last;
    last.time = 1.0f;
    camera.poses = {first, last};
    const bool before = c.state(*this);
    window.clock = 10.0f;
    frame({GLFW_KEY_F1});
    ASSERT_TRUE(camera.playing);
    window.clock = 10.25f;
    // Unlike a key kept down through the flight, this one is up again by the next frame, which
    // must drop its press.
    window.tap(c.key);
    frame({});
    window.clock = 10.5f;
    frame({});
    window.clock = 11.5f; // playback ends in this frame
    frame({});
    ASSERT_FALSE(camera.playing);
    // Several frames, so that a press kept for later would show even if it fired with a delay.
    for (int i = 0; i < 3; ++i) {
        window.clock += 0.1f;
        frame({});
    }
    EXPECT_EQ(c.state(*this), before);
    window.tap(c.key);
    frame({});
    EXPECT_NE(c.state(*this), before) << "a tap after playback acts";
}

INSTANTIATE_TEST_SUITE_P(Keys, InputControllerDuringPlayback, ::testing::ValuesIn(ignoredDuringPlayback),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputControllerKeys, FirstCursorEventTurnsNothing)
{
    const float yaw = camera.yaw;
    const float pitch = camera.pitch;
    controller.onCursorPos(400.0, 300.0);
    EXPECT_EQ(camera.yaw, yaw);
    EXPECT_EQ(camera.pitch, pitch);
    // The first event only stores its position as the reference for the next one.
    EXPECT_FALSE(controller.firstMouse);
    EXPECT_EQ(controller.lastX, 400.0f);
    EXPECT_EQ(controller.lastY, 300.0f);
    // Right by 50 and up by 20 (screen y grows downwards): sensitivity 0.1 degrees per unit.
    controller.onCursorPos(450.0, 280.0);
    EXPECT_NEAR(camera.yaw, yaw + 5.0f, 1e-4f);
    EXPECT_NEAR(camera.pitch, pitch + 2.0f, 1e-4f);
    // Up by 100280 units would be 10028 degrees; the clamp stops the pitch at 89.
    controller.onCursorPos(450.0, -100000.0);
    EXPECT_FLOAT_EQ(camera.pitch, 89.0f) << "the cursor turns with pitch clamping on";
}

// Something that breaks the link between one cursor position and the next, as calls on the
// controller.
struct WindowChangeCase {
    const char* name;
    std::function<void(InputController&)> happen;
};

// Each row must leave the controller needing a new reference, even those that end with the window
// usable as before.
const WindowChangeCase windowChanges[] = {
    {"FocusGained", [](InputController& c) { c.onFocus(true); }},
    // Away from the window the cursor turns nothing; back, its first event only sets the reference.
    {"FocusLostAndBack", [](InputController& c) {
         c.onFocus(false);
         c.onCursorPos(900.0, 900.0);
         c.onFocus(true);
     }},
    {"Iconified", [](InputController& c) { c.onIconify(true); }},
    {"Restored", [](InputController& c) { c.onIconify(false); }},
    {"Resized", [](InputController& c) { c.onFramebufferSize(1600, 900); }},
    {"MinimisedToNothing", [](InputController& c) { c.onFramebufferSize(0, 0); }},
    // The panel had the pointer, which wandered over it and off, then gave it back.
    {"PanelHadThePointer", [](InputController& c) {
         // The flag is a plain field, so setting it tells the controller nothing. The motions made
         // while it is off must drop the old reference.
         c.mouseTurnsCamera = false;
         c.onCursorPos(900.0, 900.0);
         c.onCursorPos(100.0, 50.0);
         c.mouseTurnsCamera = true;
     }},
};

class InputControllerWindowChange : public InputFixture, public ::testing::WithParamInterface<WindowChangeCase> {};

// The cursor comes back somewhere else after the window was away; that jump is not a turn.
TEST_P(InputControllerWindowChange, NextCursorEventOnlySetsTheReference)
{
    controller.onCursorPos(400.0, 300.0);
    // Turns the camera by one degree, so a reference is in use before the change happens.
    controller.onCursorPos(410.0, 300.0);
    const float yaw = camera.yaw;
    const float pitch = camera.pitch;
    GetParam().happen(controller);
    // Measured from x = 410 this jump would turn the yaw by 259 degrees.
    controller.onCursorPos(3000.0, -2000.0);
    EXPECT_EQ(camera.yaw, yaw);
    EXPECT_EQ(camera.pitch, pitch);
    EXPECT_EQ(controller.lastX, 3000.0f);
    EXPECT_EQ(controller.lastY, -2000.0f);
    controller.onCursorPos(3020.0, -2000.0);
    EXPECT_NEAR(camera.yaw, yaw + 2.0f, 1e-4f) << "and the one after turns as usual";
}

INSTANTIATE_TEST_SUITE_P(Changes, InputControllerWindowChange, ::testing::ValuesIn(windowChanges),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputControllerKeys, ScrollZoomsByTheVerticalOffsetOnly)
{
    const float fov = camera.fov;
    controller.onScroll(25.0, 0.0);
    EXPECT_FLOAT_EQ(camera.fov, fov);
    controller.onScroll(0.0, 2.0);
    // The camera keeps its field of view in radians, but the wheel works in degrees: two steps
    // take it from about 60 to 58.
    EXPECT_NEAR(transforms::toDegrees(camera.fov), transforms::toDegrees(fov) - 2.0f, 1e-4f);
}

TEST_F(InputControllerKeys, WhileThePanelHasThePointerMotionAndTheWheelLeaveTheCameraAlone)
{
    controller.onCursorPos(400.0, 300.0);
    const float yaw = camera.yaw;
    const float pitch = camera.pitch;
    const float fov = camera.fov;
    // Motion and the wheel have separate flags, since the panel can claim one without the other.
    controller.mouseTurnsCamera = false;
    controller.scrollZooms = false;
    controller.onCursorPos(600.0, 100.0);
    controller.onScroll(0.0, 3.0);
    EXPECT_EQ(camera.yaw, yaw);
    EXPECT_EQ(camera.pitch, pitch);
    EXPECT_EQ(camera.fov, fov);
    // Only the wheel is given back; motion is still kept from the camera.
    controller.scrollZooms = true;
    controller.onScroll(0.0, 3.0);
    EXPECT_LT(camera.fov, fov) << "the wheel zooms again once the panel lets it";
}

// A key and the values it changes, as a list of floats so that one type fits switches, places and
// counts alike.
struct TypingCase {
    const char* name;
    int key;
    // What the key changes, read before and after.
    std::function<std::vector<float>(InputFixture&)> state;
};

// W is read from z and D from x, so the starting view must lead partly along z and its right
// partly along x for a change to show.
const TypingCase typingCases[] = {
    {"W", GLFW_KEY_W, [](InputFixture& f) { return std::vector<float> {f.camera.position.z}; }},
    {"D", GLFW_KEY_D, [](InputFixture& f) { return std::vector<float> {f.camera.position.x}; }},
    {"L", GLFW_KEY_L, [](InputFixture& f) { return std::vector<float> {f.view.switches.pointLightOn ? 1.0f : 0.0f}; }},
    {"N", GLFW_KEY_N,
        [](InputFixture& f) { return std::vector<float> {f.view.switches.normalMappingOn ? 1.0f : 0.0f}; }},
    {"Space", GLFW_KEY_SPACE,
        [](InputFixture& f) { return std::vector<float> {f.view.switches.wireframe ? 1.0f : 0.0f}; }},
    {"Tab", GLFW_KEY_TAB, [](InputFixture& f) { return std::vector<float> {float(f.controller.transformMode)}; }},
    {"R", GLFW_KEY_R, [](InputFixture& f) { return std::vector<float> {f.controller.recording ? 1.0f : 0.0f}; }},
    {"Escape", GLFW_KEY_ESCAPE, [](InputFixture& f) { return std::vector<float> {float(f.window.closeRequests)}; }},
    {"Right", GLFW_KEY_RIGHT, [](InputFixture& f) {
         // Without an object the rotation reads as zero, so the reader does not index an empty
         // vector.
         const glm::vec3 r = f.scene.objects.empty() ? glm::vec3(0.0f) : f.scene.objects[0].rotation;
         return std::vector<float> {r.x, r.y, r.z};
     }},
};

class InputControllerTyping : public InputFixture, public ::testing::WithParamInterface<TypingCase> {};

// Letters typed into one of the panel's fields are text, not commands; held or tapped, they
// do not act afterwards either.
TEST_P(InputControllerTyping, KeysDoNothingWhileAFieldTakesTheTyping)
{
    // Set for every row, as Tab and Right do nothing without a scene and the last check would then
    // fail.
    controller.scene = &scene;
    placeObjectInView();
    const TypingCase& c = GetParam();
    const std::vector<float> before = c.state(*this);
    // Covers both ways a press can arrive: first held across a frame, then tapped between two.
    controller.keysAct = false;
    frame({c.key});
    frame({});
    window.tap(c.key);
    frame({});
    EXPECT_EQ(c.state(*this), before);
    controller.keysAct = true;
    frame({});
    EXPECT_EQ(c.state(*this), before) << "a press made while typing does not act later";
    // Shows that the key can change its reading at all; without this the checks above would pass
    // for a dead key. The default 0.01 s is enough for W to move 0.085 units.
    frame({c.key});
    EXPECT_NE(c.state(*this), before) << "the key acts again once typing is over";
    frame({});
    controller.scene = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Keys, InputControllerTyping, ::testing::ValuesIn(typingCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputControllerKeys, PlaybackGoesOnWhileAFieldTakesTheTyping)
{
    CameraPose first;
    first.fov = 45.0f;
    CameraPose second = first;
    second.time = 1.0f;
    second.position = {10, 0, 0};
    camera.poses = {first, second};
    // Started by a direct call while the clock is at 0, so no key press is involved.
    controller.togglePlayback();
    ASSERT_TRUE(camera.playing);
    controller.keysAct = false;
    // Halfway through the one second flight, x is half of 10.
    window.clock = 0.5f;
    frame({});
    EXPECT_NEAR(camera.position.x, 5.0f, 1e-3f);
    window.clock = 2.0f;
    frame({});
    EXPECT_FALSE(camera.playing) << "and ends on its own";
}

// A framebuffer size and the aspect the camera must have after it is reported.
struct ResizeCase {
    const char* name;
    int width;
    int height;
    float aspect;
};

// The last two rows have a side of zero and expect the aspect from before.
const ResizeCase resizeCases[] = {
    {"Wide", 1600, 900, 1600.0f / 900.0f},
    {"Tall", 300, 1200, 0.25f},
    {"MinimisedHeightZero", 1600, 0, 1.5f},
    {"WidthZero", 0, 700, 1.5f},
};

class InputControllerResize : public InputFixture, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(InputControllerResize, SetsTheAspectOnlyForAUsableSize)
{
    // None of the usable sizes gives 1.5, so this value can remain only if the size was refused.
    camera.aspect = 1.5f;
    controller.onFramebufferSize(GetParam().width, GetParam().height);
    EXPECT_FLOAT_EQ(camera.aspect, GetParam().aspect);
    const glm::mat4 projection = camera.getProjectionMatrix();
    // An aspect of 0 would make the projection's horizontal scale infinite.
    EXPECT_TRUE(std::isfinite(projection[0][0]));
}

INSTANTIATE_TEST_SUITE_P(Sizes, InputControllerResize, ::testing::ValuesIn(resizeCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputControllerKeys, CallbacksWithoutACameraDoNothing)
{
    ScriptedWindow other;
    ViewState otherView;
    InputController cameraless(nullptr, &otherView, other.port());
    cameraless.onCursorPos(10.0, 10.0);
    cameraless.onScroll(0.0, 1.0);
    cameraless.onFramebufferSize(100, 100);
    // Still set, so the cursor event was turned away before it stored a reference.
    EXPECT_TRUE(cameraless.firstMouse);
}

// A key whose action the controller passes on instead of performing.
struct OtherActionCase {
    const char* name;
    int key;
    Action action;
    // Still handed on while a field of the panel takes the typing (no letter key).
    bool whileTyping;
};

// The five function keys type no text, so a field does not hold them back; O is a letter and
// waits.
const OtherActionCase otherActionCases[] = {
    {"F12", GLFW_KEY_F12, Action::SaveScreenshot, true},
    {"F5", GLFW_KEY_F5, Action::SaveLayout, true},
    {"F3", GLFW_KEY_F3, Action::ToggleStatistics, true},
    {"F9", GLFW_KEY_F9, Action::ReloadShaders, true},
    {"F2", GLFW_KEY_F2, Action::TogglePanel, true},
    {"O", GLFW_KEY_O, Action::ToggleAnimationPause, false},
};

class InputControllerOtherAction : public InputFixture, public ::testing::WithParamInterface<OtherActionCase> {};

// The tools' and the panel's keys are read by the same reader as the rest: once per press, a
// tap between frames counts, a tap made while loading does not, and playback holds none.
TEST_P(InputControllerOtherAction, IsHandedOnOncePerPress)
{
    const OtherActionCase& c = GetParam();
    window.tap(c.key);
    // Drops the tap above, so the frame that follows must hand on nothing.
    controller.forgetKeyPresses();
    frame({});
    EXPECT_TRUE(otherActions.empty()) << "a tap while loading";
    CameraPose first;
    CameraPose last;
    last.time = 100.0f;
    camera.poses = {first, last};
    // The flight lasts 100 s and the clock stands still, so playback is on for all the presses
    // below.
    controller.togglePlayback();
    frame({c.key});
    frame({c.key});
    EXPECT_EQ(otherActions, std::vector<Action> {c.action}) << "held, it goes once";
    frame({});
    // The release in the frame before ends the held press, so this tap counts as a second one.
    window.tap(c.key);
    frame({});
    EXPECT_EQ(otherActions, (std::vector<Action> {c.action, c.action})) << "a tap between frames";
}

TEST_P(InputControllerOtherAction, WhileAFieldTakesTheTypingOnlyTheFunctionKeysGo)
{
    const OtherActionCase& c = GetParam();
    controller.keysAct = false;
    frame({c.key});
    frame({});
    controller.keysAct = true;
    // O's press must have been dropped while typing, not saved: this frame must hand on nothing
    // new. A function key was already handed on once, which gives the count of 1.
    frame({});
    EXPECT_EQ(otherActions.size(), c.whileTyping ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, InputControllerOtherAction, ::testing::ValuesIn(otherActionCases),
    [](const auto& info) { return std::string(info.param.name); });

// The panel performs actions rather than writing fields: each waits for what its key waits for.
TEST_F(InputControllerKeys, PerformedActionsWaitAsTheirKeysDo)
{
    // The result tells the caller whether the action was carried out; a refused one also prints
    // nothing.
    EXPECT_FALSE(controller.perform(Action::ToggleTransformMode)) << "no scene yet";
    EXPECT_EQ(out.str(), "");
    controller.scene = &scene;
    EXPECT_TRUE(controller.perform(Action::ToggleTransformMode));
    EXPECT_EQ(out.str(), "Transform mode: TRANSLATE\n");

    CameraPose first;
    CameraPose last;
    last.time = 100.0f;
    camera.poses = {first, last};
    // The two poses are enough for playback to start, and the clock stays put, so it goes on
    // through the checks below.
    EXPECT_TRUE(controller.perform(Action::TogglePlayback));
    ASSERT_TRUE(camera.playing);
    EXPECT_FALSE(controller.perform(Action::ToggleNormalMapping)) << "waits while the flight plays";
    EXPECT_TRUE(view.switches.normalMappingOn);
    // The point light does not wait for playback, as its key L does not.
    EXPECT_TRUE(controller.perform(Action::TogglePointLight));
    EXPECT_FALSE(view.switches.pointLightOn);
    EXPECT_TRUE(controller.perform(Action::SaveScreenshot));
    // Passing an action on counts as carrying it out. Nothing else may be in the list: the actions
    // above were either refused or done by the controller itself.
    EXPECT_EQ(otherActions, std::vector<Action> {Action::SaveScreenshot});
}

} // namespace
