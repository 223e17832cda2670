/*
 * Formats frame timings as CSV text, with a cell in every row for each pass name.
 */
#include "FrameTable.h"

#include <cstdio>

namespace {

std::string milliseconds(double value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

} // namespace

std::string FrameTable::csv() const
{
    std::string out = "frame,ms";
    for (const std::string& pass : passNames)
        out += ",ms_" + pass;
    out += "\n";
    for (const FrameRow& row : rows) {
        out += std::to_string(row.frame) + "," + milliseconds(row.milliseconds);
        // The comma is written even when the time is missing, so columns stay aligned: two passes
        // without times give "1,16.700,,".
        for (size_t i = 0; i < passNames.size(); ++i)
            out += "," + (i < row.passMilliseconds.size() ? milliseconds(row.passMilliseconds[i]) : std::string());
        out += "\n";
    }
    return out;
}
