/*
 * Applies a settings file and command-line assignments to default technique settings, and lays the
 * settings out as a text table. Starting reports each refusal and carries on, while checking stops
 * at the first. Both use applySettingAssignment, so they accept the same assignments.
 */
#include "app/TechniqueSettingsStart.h"

#include "app/TechniqueSettingsFile.h"
#include "common/Console.h"
#include "render/TechniqueSettingTable.h"
#include "render/TechniqueSettingText.h"

#include <algorithm>
#include <array>

TechniqueSettings startTechniqueSettings(const std::string& settingsFile, const std::vector<std::string>& assignments)
{
    TechniqueSettings settings;
    if (!settingsFile.empty()) {
        std::vector<std::string> lines;
        // The result is not needed: a failed read leaves the defaults in settings and its reason
        // in lines.
        readTechniqueSettingsFile(settingsFile, settings, lines);
        for (const std::string& line : lines)
            errLine(line);
    }
    for (const std::string& assignment : assignments) {
        std::string refusal;
        if (!applySettingAssignment(settings, assignment, refusal))
            errLine(refusal);
    }
    return settings;
}

bool checkSettingAssignments(const std::vector<std::string>& assignments, std::string& refusal)
{
    // Takes the assignments in place of real settings, and is dropped afterwards.
    TechniqueSettings scratch;
    for (const std::string& assignment : assignments)
        if (!applySettingAssignment(scratch, assignment, refusal))
            return false;
    refusal.clear();
    return true;
}

std::string techniqueSettingListing()
{
    const TechniqueSettings defaults;
    std::vector<std::array<std::string, 4>> rows;
    // The fourth column ends the line and needs no width.
    std::array<std::size_t, 3> widths {};
    for (const TechniqueSettingInfo& info : techniqueSettingTable()) {
        rows.push_back({info.name, settingValueText(info, defaults), settingRangeText(info), info.meaning});
        for (std::size_t column = 0; column < widths.size(); ++column)
            widths[column] = std::max(widths[column], rows.back()[column].size());
    }
    std::string listing;
    for (const auto& row : rows) {
        // Pads to the column's widest text plus two: with a widest of 12, a text of 5 gets 9
        // spaces.
        for (std::size_t column = 0; column < widths.size(); ++column)
            listing += row[column] + std::string(widths[column] - row[column].size() + 2, ' ');
        listing += row[3] + "\n";
    }
    return listing;
}
