/*
 * Exercises KeyReader against a scripted window, with no real GLFW window involved. The window
 * passes its key events to a KeyPresses record through keyEvents, while its port answers what is
 * down at the moment, so the reader can combine key state with counted presses. The table-driven
 * test plays frames: an event happens, pressedOnce is asked, and forgetPresses closes the frame.
 * The other tests pin down range limits, taps that are used up, and a reader that starts late or
 * has no record.
 */
#include "app/KeyReader.h"

#include "InputControllerScript.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <iterator>

namespace {

// Repeat and release events leave the count alone, so the four events for N give 2. GLFW_KEY_LAST
// is still a countable key, while GLFW_KEY_UNKNOWN (-1) and GLFW_KEY_LAST + 1 lie just outside the
// range and must read as 0.
TEST(KeyPresses, CountsPressesOnlyOfKnownKeys)
{
    KeyPresses presses;
    presses.record(GLFW_KEY_N, GLFW_PRESS);
    presses.record(GLFW_KEY_N, GLFW_REPEAT);
    presses.record(GLFW_KEY_N, GLFW_RELEASE);
    presses.record(GLFW_KEY_N, GLFW_PRESS);
    presses.record(GLFW_KEY_LAST, GLFW_PRESS);
    presses.record(GLFW_KEY_UNKNOWN, GLFW_PRESS);
    presses.record(GLFW_KEY_LAST + 1, GLFW_PRESS);
    EXPECT_EQ(presses.count(GLFW_KEY_N), 2u);
    EXPECT_EQ(presses.count(GLFW_KEY_LAST), 1u);
    EXPECT_EQ(presses.count(GLFW_KEY_UNKNOWN), 0u);
    EXPECT_EQ(presses.count(GLFW_KEY_LAST + 1), 0u);
    EXPECT_EQ(presses.count(GLFW_KEY_M), 0u);
}

// One frame of an edge key: what happened to the key before the frame, and whether it fires.
struct EdgeStep {
    // The Unread events make a frame that does not look at the key (its action does not apply
    // then), so it has no firing to check.
    enum Event { Nothing, Hold, Release, Tap, ReleaseAndPressAgain, TapUnread, HoldUnread } event;
    // Expected result of pressedOnce; not looked at for the Unread events, which leave the loop
    // body before the check.
    bool fires;
};

struct EdgeCase {
    const char* name;
    std::vector<EdgeStep> steps;
};

// In the tap rows the key is up again when the frame looks, so the firing can come only from the
// recorded press. In PressedAgainBeforeTheNextFrame the key is down in both frames, and only the
// new press tells the second one apart from holding.
const EdgeCase edgeCases[] = {
    {"HeldFiresOnce", {{EdgeStep::Hold, true}, {EdgeStep::Nothing, false}, {EdgeStep::Nothing, false}}},
    {"ReleasedAndHeldAgain", {{EdgeStep::Hold, true}, {EdgeStep::Release, false}, {EdgeStep::Hold, true}}},
    {"TapBetweenFrames", {{EdgeStep::Tap, true}, {EdgeStep::Nothing, false}, {EdgeStep::Tap, true}}},
    {"TapInEachFrame", {{EdgeStep::Tap, true}, {EdgeStep::Tap, true}, {EdgeStep::Tap, true}}},
    {"PressedAgainBeforeTheNextFrame",
        {{EdgeStep::Hold, true}, {EdgeStep::ReleaseAndPressAgain, true}, {EdgeStep::Nothing, false}}},
    {"TapInAFrameThatDoesNotLookIsDropped", {{EdgeStep::TapUnread, false}, {EdgeStep::Nothing, false}}},
    {"StillHeldWhenLookedAtFires", {{EdgeStep::HoldUnread, false}, {EdgeStep::Nothing, true}, {EdgeStep::Nothing, false}}},
};

class KeyReaderEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(KeyReaderEdge, FiresOncePerPress)
{
    ScriptedWindow window;
    KeyPresses presses;
    // Must be connected before the first key event, or that press would be missing from the
    // record.
    window.keyEvents = [&](int key, int action) { presses.record(key, action); };
    const WindowPort port = window.port();
    KeyReader reader(&port, &presses);
    // One latch serves all frames of a case, because firing once for a held key needs memory from
    // frame to frame.
    bool latch = false;
    const int key = GLFW_KEY_TAB;
    for (size_t i = 0; i < GetParam().steps.size(); ++i) {
        const EdgeStep& step = GetParam().steps[i];
        switch (step.event) {
        case EdgeStep::Nothing: break;
        case EdgeStep::Hold: window.press(key); break;
        case EdgeStep::Release: window.release(key); break;
        case EdgeStep::Tap: window.tap(key); break;
        case EdgeStep::ReleaseAndPressAgain:
            window.release(key);
            window.press(key);
            break;
        case EdgeStep::TapUnread:
            window.tap(key);
            // The tap is forgotten and the key is up, so nothing is left for the following frame
            // to fire on.
            reader.forgetPresses();
            continue;
        case EdgeStep::HoldUnread:
            window.press(key);
            // Only the recorded press is dropped here; the key stays down, so the next frame that
            // looks still fires.
            reader.forgetPresses();
            continue;
        }
        EXPECT_EQ(reader.pressedOnce(nullptr, key, latch), step.fires) << "frame " << i;
        reader.forgetPresses();
    }
}

INSTANTIATE_TEST_SUITE_P(Presses, KeyReaderEdge, ::testing::ValuesIn(edgeCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyReader, HeldKeysReadTheStateNowAndTapsOnlyWhereAsked)
{
    ScriptedWindow window;
    KeyPresses presses;
    window.keyEvents = [&](int key, int action) { presses.record(key, action); };
    const WindowPort port = window.port();
    KeyReader reader(&port, &presses);
    window.tap(GLFW_KEY_ESCAPE);
    EXPECT_FALSE(reader.down(nullptr, GLFW_KEY_ESCAPE)) << "a tapped key is up";
    // Unlike down, this sees the tap in the record, and asking uses it up.
    EXPECT_TRUE(reader.downOrTapped(nullptr, GLFW_KEY_ESCAPE));
    EXPECT_FALSE(reader.downOrTapped(nullptr, GLFW_KEY_ESCAPE)) << "the tap is used up";
    window.press(GLFW_KEY_W);
    EXPECT_TRUE(reader.down(nullptr, GLFW_KEY_W));
    window.release(GLFW_KEY_W);
    EXPECT_FALSE(reader.down(nullptr, GLFW_KEY_W));
}

TEST(KeyReader, PressesBeforeTheReaderExistedAreNotItsBusiness)
{
    ScriptedWindow window;
    KeyPresses presses;
    window.keyEvents = [&](int key, int action) { presses.record(key, action); };
    const WindowPort port = window.port();
    window.tap(GLFW_KEY_F12);
    // The tap is already in the record when this reader is built, so it has to start from the
    // counts it finds rather than from zero.
    KeyReader late(&port, &presses);
    bool latch = false;
    EXPECT_FALSE(late.pressedOnce(nullptr, GLFW_KEY_F12, latch));
    // A null record is allowed: a tap then passes unseen, but a key still held at the time of the
    // call fires.
    KeyReader withoutPresses(&port, nullptr);
    window.tap(GLFW_KEY_F12);
    EXPECT_FALSE(withoutPresses.pressedOnce(nullptr, GLFW_KEY_F12, latch)) << "only key states without a record";
    window.press(GLFW_KEY_F12);
    EXPECT_TRUE(withoutPresses.pressedOnce(nullptr, GLFW_KEY_F12, latch));
}

} // namespace
