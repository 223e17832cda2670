/*
 * Tests the panel's decisions without a window or GL. A table of panel states is run through
 * routeInput, which says whether mouse, wheel and keys reach the viewer. The other tests switch a
 * PanelVisibility and check both its state and the change it hands back, which tells the caller
 * what to do with the cursor and the mouse reference.
 */
#include "ui/PanelVisibility.h"

#include <gtest/gtest.h>

namespace {

// One panel state and the route it must give. `name` becomes part of the test's name, so it must
// be unique and hold only letters, digits and underscores.
struct RouteCase {
    const char* name;
    bool shown;
    bool pointerOverPanel;
    bool typing;
    InputRoute expected;
};

// Hidden, the library's wishes are stale and must not matter: the viewer behaves as without a panel.
const RouteCase routeCases[] = {
    {"Hidden", false, false, false, {true, true, true}},
    {"HiddenWithStaleWishes", false, true, true, {true, true, true}},
    {"ShownPointerOverTheView", true, false, false, {false, true, true}},
    {"ShownPointerOverThePanel", true, true, false, {false, false, true}},
    {"ShownTypingInAField", true, true, true, {false, false, false}},
    {"ShownTypingPointerAway", true, false, true, {false, true, false}},
};

class PanelRoute : public ::testing::TestWithParam<RouteCase> {};

TEST_P(PanelRoute, MouseWheelAndKeysGoWhereThePanelLetsThem)
{
    const RouteCase& c = GetParam();
    // While the panel is shown the mouse does not turn the camera, the pointer's place decides the
    // wheel and typing decides the keys. Typing with the pointer away therefore gives false, true,
    // false.
    const InputRoute route = routeInput(c.shown, c.pointerOverPanel, c.typing);
    EXPECT_EQ(route.mouseTurnsCamera, c.expected.mouseTurnsCamera);
    EXPECT_EQ(route.scrollZooms, c.expected.scrollZooms);
    EXPECT_EQ(route.keysAct, c.expected.keysAct);
}

INSTANTIATE_TEST_SUITE_P(States, PanelRoute, ::testing::ValuesIn(routeCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PanelVisibility, StartsHiddenWithTheCursorCaptured)
{
    const PanelVisibility visibility;
    EXPECT_FALSE(visibility.shown());
    EXPECT_EQ(visibility.cursor(), CursorMode::Captured);
}

TEST(PanelVisibility, ShowingFreesTheCursorAndHidingCapturesItWithAFreshReference)
{
    PanelVisibility visibility;
    const PanelVisibility::Change shown = visibility.toggle();
    EXPECT_TRUE(visibility.shown());
    EXPECT_EQ(shown.cursor, CursorMode::Free);
    EXPECT_FALSE(shown.resetMouseReference);
    const PanelVisibility::Change hidden = visibility.toggle();
    EXPECT_FALSE(visibility.shown());
    EXPECT_EQ(hidden.cursor, CursorMode::Captured);
    EXPECT_TRUE(hidden.resetMouseReference) << "the captured cursor's jump must not turn the camera";
}

TEST(PanelVisibility, SettingTheStateItHasAsksForNothing)
{
    PanelVisibility visibility;
    // Read only after a call that returned true; what set() leaves in it otherwise is not checked
    // here.
    PanelVisibility::Change change;
    EXPECT_FALSE(visibility.set(false, change));
    EXPECT_TRUE(visibility.set(true, change));
    EXPECT_EQ(change.cursor, CursorMode::Free);
    // The second set(true) changes nothing, so it must return false and keep the panel shown.
    EXPECT_FALSE(visibility.set(true, change));
    EXPECT_TRUE(visibility.shown());
}

} // namespace
