/*
 * Compares or copies a single setting between two TechniqueSettings, using the table entry's kind
 * to choose which of its pointers to members to follow. The other fields of both values are left
 * alone.
 */
#include "ui/SettingValues.h"

bool sameSettingValue(const TechniqueSettingInfo& info, const TechniqueSettings& a, const TechniqueSettings& b)
{
    switch (info.kind) {
    case SettingKind::Number:
        return a.*info.number == b.*info.number;
    case SettingKind::Choice:
        return a.*info.choice == b.*info.choice;
    case SettingKind::Colour:
        return a.*info.colour == b.*info.colour;
    case SettingKind::Policy:
        return a.*info.policy == b.*info.policy;
    }
    // Reached only when kind matches no case; such an entry counts as unchanged.
    return true;
}

void copySettingValue(const TechniqueSettingInfo& info, const TechniqueSettings& from, TechniqueSettings& to)
{
    switch (info.kind) {
    case SettingKind::Number:
        to.*info.number = from.*info.number;
        break;
    case SettingKind::Choice:
        to.*info.choice = from.*info.choice;
        break;
    case SettingKind::Colour:
        to.*info.colour = from.*info.colour;
        break;
    case SettingKind::Policy:
        to.*info.policy = from.*info.policy;
        break;
    }
}
