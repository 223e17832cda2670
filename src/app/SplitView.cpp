/*
 * Works out which window columns a divider share covers, and builds a comparison's split view from
 * a run's settings and a list of assignments; neither keeps state between calls.
 */
#include "app/SplitView.h"

#include <algorithm>
#include <cmath>

SplitColumns splitColumns(float divider, int width)
{
    SplitColumns columns;
    // Also keeps the clamps below valid, since their upper bound must not be under 0.
    if (width <= 0)
        return columns;
    // NaN stands at the left edge with the rest of the shares below 0.
    const float share = divider >= 0.0f ? std::min(divider, 1.0f) : 0.0f;
    const int centre = static_cast<int>(std::lround(share * static_cast<float>(width)));
    // Width 800 and share 0.5 give centre 400 and the line [399, 401); share 1 gives [799, 800),
    // one column.
    columns.lineBegin = std::clamp(centre - splitLineWidth / 2, 0, width);
    columns.lineEnd = std::clamp(centre - splitLineWidth / 2 + splitLineWidth, 0, width);
    return columns;
}

bool comparisonSplit(const TechniqueSettings& run, const DebugChoice& runDebug,
    const std::vector<std::string>& assignments, SettingAssigner assign, SplitView& split, std::string& refusal)
{
    SplitView compared;
    compared.on = true;
    compared.divider = 0.5f;
    compared.right = run;
    compared.rightDebug = runDebug;
    const std::string viewPrefix = "view=";
    for (const std::string& assignment : assignments) {
        if (assignment.compare(0, viewPrefix.size(), viewPrefix) == 0) {
            if (!parseDebugView(assignment.substr(viewPrefix.size()), compared.rightDebug.view, refusal))
                return false;
        } else if (!assign(compared.right, assignment, refusal)) {
            return false;
        }
    }
    // Copied only once every assignment has passed, so a refusal midway changes nothing for the
    // caller.
    split = compared;
    return true;
}
