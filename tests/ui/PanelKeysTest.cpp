/*
 * Plays scripted key states and taps to PanelKeys and checks that F2 switches the panel's
 * visibility and O the animation clock. Each call of frame() stands for one viewer frame: it sets
 * the held keys, then polls. Presses also arrive as events through KeyPresses, which lets a poll
 * act on a tap that began and ended since the last one. Visibility, clock and key state carry over
 * from frame to frame within a test, so the order of calls matters.
 */
#include "ui/PanelKeys.h"

#include "app/InputControllerScript.h"
#include "ui/AnimationClock.h"

#include <gtest/gtest.h>

namespace {

class PanelKeysFixture : public ::testing::Test {
protected:
    PanelKeysFixture()
        : port(window.port())
        , keys(&port, &presses)
    {
        // Feeds the same KeyPresses object that `keys` was given; without it a tap between two
        // polls would go unnoticed.
        window.keyEvents = [this](int key, int action) { presses.record(key, action); };
    }

    PanelKeys::Result frame(std::initializer_list<int> held, bool keysAct = true)
    {
        window.hold(held);
        return keys.poll(nullptr, keysAct, visibility, clock);
    }

    ScriptedWindow window;
    WindowPort port;
    KeyPresses presses;
    PanelKeys keys;
    PanelVisibility visibility;
    AnimationClock clock;
};

TEST_F(PanelKeysFixture, F2ShowsAndHidesOncePerPress)
{
    EXPECT_FALSE(frame({}).visibilityChanged);
    const PanelKeys::Result shown = frame({GLFW_KEY_F2});
    EXPECT_TRUE(shown.visibilityChanged);
    EXPECT_EQ(shown.change.cursor, CursorMode::Free);
    EXPECT_TRUE(visibility.shown());
    EXPECT_FALSE(frame({GLFW_KEY_F2}).visibilityChanged) << "held, it does not flicker";
    EXPECT_TRUE(visibility.shown());
    // The frame without keys releases F2, so that holding it next counts as a new press.
    frame({});
    const PanelKeys::Result hidden = frame({GLFW_KEY_F2});
    EXPECT_FALSE(visibility.shown());
    EXPECT_TRUE(hidden.change.resetMouseReference);
}

TEST_F(PanelKeysFixture, ATapBetweenFramesCountsAndATapBeforeTheLoadEndedDoesNot)
{
    window.tap(GLFW_KEY_F2);
    window.tap(GLFW_KEY_O);
    // Drops the two taps made so far, and the next frame must act on neither.
    keys.forgetKeyPresses();
    frame({});
    EXPECT_FALSE(visibility.shown());
    EXPECT_FALSE(clock.paused());
    window.tap(GLFW_KEY_F2);
    window.tap(GLFW_KEY_O);
    frame({});
    EXPECT_TRUE(visibility.shown());
    EXPECT_TRUE(clock.paused());
}

TEST_F(PanelKeysFixture, OPausesAndResumesButNotWhileAFieldTakesTheTyping)
{
    frame({GLFW_KEY_O});
    EXPECT_TRUE(clock.paused());
    frame({});
    frame({GLFW_KEY_O}, false);
    EXPECT_TRUE(clock.paused()) << "typed into a field, O is a letter";
    frame({}, false);
    // This tap is polled while typing, so it has to be used up there and not kept for the next
    // frame where keys act.
    window.tap(GLFW_KEY_O);
    frame({}, false);
    frame({});
    EXPECT_TRUE(clock.paused()) << "nor does the typed O act afterwards";
    frame({GLFW_KEY_F2}, false);
    EXPECT_TRUE(visibility.shown()) << "F2 is no letter: it still hides and shows";
    frame({});
    frame({GLFW_KEY_O});
    EXPECT_FALSE(clock.paused());
}

} // namespace
