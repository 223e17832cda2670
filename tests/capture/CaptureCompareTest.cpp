// --compare as the capture tool's session sets up its view: the split view on, its right part
// the run's settings and view changed by the assignments. Baseline sessions load no town, so
// only the set-up is looked at here; the drawing is the app folder's split view test.
#include "CaptureSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CaptureOptions baselineWith(const std::vector<std::string>& compare, const std::string& viewName = "")
{
    CaptureOptions options;
    options.baseline = true;
    options.viewName = viewName;
    options.compareAssignments = compare;
    return options;
}

TEST(CaptureCompare, RightPartIsTheRunsViewAndSettingsChanged)
{
    struct Row {
        const char* name;
        std::vector<std::string> compare;
        std::string runView;
        DebugView rightView;
        float rightAmbient;
    };
    const TechniqueSettings defaults;
    const Row rows[] = {
        {"AViewOnTheRight", {"view=normals"}, "", DebugView::Normals, defaults.ambient},
        {"ASettingOnTheRunsView", {"light.ambient=0.5"}, "albedo", DebugView::Albedo, 0.5f},
        {"Both", {"light.ambient=0.5", "view=final"}, "sun", DebugView::Final, 0.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CaptureSession session(baselineWith(row.compare, row.runView));
        const ViewState& view = session.frame.view;
        EXPECT_TRUE(view.split.on);
        EXPECT_FLOAT_EQ(view.split.divider, 0.5f);
        EXPECT_EQ(view.split.rightDebug.view, row.rightView);
        EXPECT_FLOAT_EQ(view.split.right.ambient, row.rightAmbient);
        EXPECT_EQ(view.techniques, defaults) << "the left part keeps the run's own settings";
    }
}

TEST(CaptureCompare, NoCompareOrARefusedOneLeavesTheSplitOff)
{
    {
        CaptureSession session(baselineWith({}));
        EXPECT_FALSE(session.frame.view.split.on);
    }
    testing::internal::CaptureStderr();
    CaptureSession session(baselineWith({"view=sideways"}));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(session.frame.view.split.on);
    EXPECT_NE(err.find("unknown view: sideways"), std::string::npos) << err;
}

} // namespace
