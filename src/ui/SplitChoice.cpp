/*
 * Builds the split view's right side from the left's current state plus one difference. applyTo
 * copies the left afresh on each call, so later changes there carry over.
 */
#include "ui/SplitChoice.h"

#include "app/ViewState.h"
#include "render/TechniqueSettingTable.h"

void SplitChoice::pickSetting(std::size_t index, const TechniqueSettings& left)
{
    const std::vector<TechniqueSettingInfo>& table = techniqueSettingTable();
    // An index past the table falls back to the first setting.
    setting = index < table.size() ? index : 0;
    copySettingValue(table[setting], left, rightValue);
}

void SplitChoice::applyTo(ViewState& view) const
{
    SplitView& split = view.split;
    split.right = view.techniques;
    split.rightDebug = view.debug;
    if (shows == Shows::DebugView) {
        split.rightDebug.view = debugView;
        return;
    }
    const std::vector<TechniqueSettingInfo>& table = techniqueSettingTable();
    if (setting < table.size())
        copySettingValue(table[setting], rightValue, split.right);
}
