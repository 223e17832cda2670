/*
 * Runs scripted presses, moves and releases of the mouse through a divider drag and checks where
 * the divider ends and whether it is still held. Each table row gives the split's starting state
 * and a list of events; the test feeds them in order to one drag object, which changes the split
 * it is handed. The divider is a share of the window's width kept from 0.05 to 0.95, so the
 * expected values are x / width, clamped. A separate test covers a split switched off while the
 * divider is held.
 */
#include "app/DividerDrag.h"
#include "app/SplitView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One mouse event as the window reports it: a left press or a motion at x in a window width
// wide, or the release.
struct MouseEvent {
    enum Kind { Press, Move, Release } kind;
    double x = 0.0;
    int width = 0;
};

MouseEvent press(double x, int width) { return {MouseEvent::Press, x, width}; }
MouseEvent move(double x, int width) { return {MouseEvent::Move, x, width}; }
// A release carries no place or width: letting go does not depend on where the pointer is.
MouseEvent release() { return {MouseEvent::Release, 0.0, 0}; }

struct DragCase {
    const char* name;
    bool splitOn;
    float dividerBefore;
    std::vector<MouseEvent> events;
    float dividerAfter;
    bool draggingAfter;
};

// GoogleTest finds this by argument lookup and prints the row's name in a failure message instead
// of its raw bytes.
void PrintTo(const DragCase& c, std::ostream* out) { *out << c.name; }

// With the divider at 0.5 in 800 pixels the line is at 400: a press at 394 or 406 takes it, one at
// 407 does not. A move then puts the divider at x / width whatever the offset of the press, so 394
// followed by 600 gives 600 / 800 = 0.75. A move to 10 gives 0.0125, which is raised to 0.05.
const DragCase dragCases[] = {
    {"PressOnTheLineThenDrag", true, 0.5f, {press(400.0, 800), move(200.0, 800)}, 0.25f, true},
    {"PressSixPixelsLeftTakesIt", true, 0.5f, {press(394.0, 800), move(600.0, 800)}, 0.75f, true},
    {"PressSixPixelsRightTakesIt", true, 0.5f, {press(406.0, 800), move(600.0, 800)}, 0.75f, true},
    {"PressSevenPixelsAwayLeavesIt", true, 0.5f, {press(407.0, 800), move(600.0, 800)}, 0.5f, false},
    {"PressFarLeftLeavesIt", true, 0.5f, {press(20.0, 800), move(600.0, 800)}, 0.5f, false},
    {"LineAtAThird", true, 0.3f, {press(243.0, 800), move(400.0, 800)}, 0.5f, true},
    {"SplitOffTakesNothing", false, 0.5f, {press(400.0, 800), move(200.0, 800)}, 0.5f, false},
    {"ClampedAtTheLeft", true, 0.5f, {press(400.0, 800), move(10.0, 800)}, 0.05f, true},
    {"ClampedLeftOfTheWindow", true, 0.5f, {press(400.0, 800), move(-300.0, 800)}, 0.05f, true},
    {"ClampedAtTheRight", true, 0.5f, {press(400.0, 800), move(790.0, 800)}, 0.95f, true},
    {"ClampedRightOfTheWindow", true, 0.5f, {press(400.0, 800), move(5000.0, 800)}, 0.95f, true},
    {"ReleaseLetsGo", true, 0.5f, {press(400.0, 800), move(200.0, 800), release(), move(600.0, 800)}, 0.25f,
        false},
    {"MotionWithoutAPressMovesNothing", true, 0.5f, {move(400.0, 800), move(200.0, 800)}, 0.5f, false},
    {"PressAgainAfterAReleaseAtTheNewPlace", true, 0.5f,
        {press(400.0, 800), move(200.0, 800), release(), press(203.0, 800), move(600.0, 800)}, 0.75f, true},
    {"PressWhereTheOldLineWasMissesIt", true, 0.5f,
        {press(400.0, 800), move(200.0, 800), release(), press(400.0, 800), move(600.0, 800)}, 0.25f, false},
    // The divider is a share: a resize moves its line with the width.
    {"ResizedWindowMovesTheLine", true, 0.5f, {press(400.0, 1000), move(600.0, 1000)}, 0.5f, false},
    {"ResizedWindowPressAtTheNewLine", true, 0.5f, {press(497.0, 1000), move(600.0, 1000)}, 0.6f, true},
    {"ResizeDuringTheDrag", true, 0.5f, {press(400.0, 800), move(600.0, 1000)}, 0.6f, true},
    // Minimised, the window has no width: nothing is taken and a held divider stays put.
    {"MinimisedWindowTakesNothing", true, 0.5f, {press(0.0, 0), move(100.0, 800)}, 0.5f, false},
    {"MinimisedDuringTheDrag", true, 0.5f, {press(400.0, 800), move(100.0, 0)}, 0.5f, true},
    {"NotANumberIsIgnored", true, 0.5f, {press(400.0, 800), move(std::nan(""), 800)}, 0.5f, true},
};

class DividerDragCase : public ::testing::TestWithParam<DragCase> {};

TEST_P(DividerDragCase, DividerFollowsTheEvents)
{
    const DragCase& c = GetParam();
    SplitView split;
    split.on = c.splitOn;
    split.divider = c.dividerBefore;
    DividerDrag drag;
    for (const MouseEvent& event : c.events) {
        if (event.kind == MouseEvent::Press)
            drag.press(split, event.x, event.width);
        else if (event.kind == MouseEvent::Move)
            drag.move(split, event.x, event.width);
        else
            drag.release();
    }
    // A little rounding is allowed, since shares such as 0.6 have no exact float.
    EXPECT_FLOAT_EQ(split.divider, c.dividerAfter);
    EXPECT_EQ(drag.dragging(), c.draggingAfter);
}

// The names become part of the test names, so they have to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Events, DividerDragCase, ::testing::ValuesIn(dragCases),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST(DividerDrag, SplitTurnedOffUnderTheDragEndsIt)
{
    SplitView split;
    split.on = true;
    DividerDrag drag;
    // The default divider of 0.5 puts the line at 400, so this press takes it.
    ASSERT_TRUE(drag.press(split, 400.0, 800));
    split.on = false;
    EXPECT_FALSE(drag.move(split, 200.0, 800));
    EXPECT_FLOAT_EQ(split.divider, 0.5f);
    EXPECT_FALSE(drag.dragging());
    split.on = true;
    EXPECT_FALSE(drag.move(split, 200.0, 800)) << "turned on again, it is not held again by itself";
}

} // namespace
