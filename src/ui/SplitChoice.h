#pragma once

#include "render/DebugView.h"
#include "render/TechniqueSettings.h"

#include <cstddef>

struct ViewState;

// What the split view's right part shows, as the panel's controls chose it: the left part's
// settings with one setting changed, or the left part's frame in another debug view. GL-free.
struct SplitChoice {
    enum class Shows { Setting, DebugView };
    Shows shows = Shows::Setting;
    // The setting changed on the right, an index into techniqueSettingTable(), and its value
    // there: only that setting's field of rightValue is read.
    std::size_t setting = 0;
    TechniqueSettings rightValue;
    DebugView debugView = DebugView::Final;

    // Changes another setting on the right, starting from its value on the left.
    void pickSetting(std::size_t index, const TechniqueSettings& left);
    // The split view's right settings and debug choice: the left's, with this one change.
    void applyTo(ViewState& view) const;
};
