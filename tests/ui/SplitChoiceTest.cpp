/*
 * Pins how a SplitChoice derives the right half of a split view from the left. Each test edits the
 * left's settings in a ViewState, picks a row of the setting table, changes rightValue and calls
 * applyTo, which writes view.split. Nothing reaches the right between calls, so applyTo is
 * repeated after each edit before the result is compared.
 */
#include "ui/SplitChoice.h"

#include "app/ViewState.h"
#include "render/TechniqueSettingTable.h"

#include <gtest/gtest.h>

namespace {

// Names rather than fixed positions keep the tests independent of the table's order. An unknown
// name records a failure and yields 0, so the test carries on with the first row.
std::size_t indexOf(const char* name)
{
    const std::vector<TechniqueSettingInfo>& table = techniqueSettingTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (std::string(table[i].name) == name)
            return i;
    ADD_FAILURE() << name;
    return 0;
}

TEST(SplitChoice, TheRightPartIsTheLeftWithOneSettingChangedAndFollowsTheLeft)
{
    ViewState view;
    view.techniques.lampReach = 80.0f;
    view.debug.view = DebugView::Normals;
    view.debug.overlays.lightVolumes = true;
    SplitChoice choice;
    choice.pickSetting(indexOf("sunShadow.mapSize"), view.techniques);
    choice.applyTo(view);
    EXPECT_EQ(view.split.right, view.techniques) << "picked, it starts as the left stands";

    choice.rightValue.sunMapSize = 1024;
    choice.applyTo(view);
    TechniqueSettings expected = view.techniques;
    expected.sunMapSize = 1024;
    EXPECT_EQ(view.split.right, expected);
    EXPECT_EQ(view.split.rightDebug.view, DebugView::Normals) << "the left's debug view on both sides";
    EXPECT_TRUE(view.split.rightDebug.overlays.lightVolumes);

    // Edits on the left reach the right, but for the one setting the right holds.
    view.techniques.ambient = 0.6f;
    // The left moves to 2048 while the right must keep its own 1024, so expected takes over only
    // the new ambient.
    view.techniques.sunMapSize = 2048;
    choice.applyTo(view);
    expected.ambient = 0.6f;
    EXPECT_EQ(view.split.right, expected);

    // Another setting picked: the first one follows the left again.
    choice.pickSetting(indexOf("shadow.redraw"), view.techniques);
    choice.rightValue.shadowRedraw = ShadowRedrawPolicy::Whole;
    choice.applyTo(view);
    expected = view.techniques;
    expected.shadowRedraw = ShadowRedrawPolicy::Whole;
    EXPECT_EQ(view.split.right, expected);
}

TEST(SplitChoice, ADebugViewOnTheRightKeepsTheLeftsSettingsAndOverlays)
{
    ViewState view;
    view.techniques.normalStrength = 0.25f;
    view.debug.overlays.shadowBounds = true;
    view.debug.toneMapping = true;
    SplitChoice choice;
    choice.pickSetting(indexOf("surface.normalStrength"), view.techniques);
    // A changed value is left in place on purpose: 2.0 here against the left's 0.25 would show up
    // at once if the debug view let it through.
    choice.rightValue.normalStrength = 2.0f;
    choice.shows = SplitChoice::Shows::DebugView;
    choice.debugView = DebugView::Tessellation;
    choice.applyTo(view);
    EXPECT_EQ(view.split.right, view.techniques) << "the setting's change is not shown with a debug view";
    EXPECT_EQ(view.split.rightDebug.view, DebugView::Tessellation);
    EXPECT_EQ(view.debug.view, DebugView::Final) << "the left is left alone";
    EXPECT_TRUE(view.split.rightDebug.overlays.shadowBounds);
    EXPECT_TRUE(view.split.rightDebug.toneMapping);
}

} // namespace
