#pragma once

#include "render/TechniqueSettingTable.h"
#include "render/TechniqueSettings.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include <string>

namespace techniquerows {

// The defaults with one setting changed through the table, as the command line and the panel
// change it: a number takes value.x, a choice int(value.x), a colour the whole value, the redraw
// policy "whole" for value.x 1.
inline TechniqueSettings withSetting(const std::string& name, const glm::vec3& value)
{
    TechniqueSettings settings;
    const TechniqueSettingInfo* info = findTechniqueSetting(name);
    EXPECT_NE(info, nullptr) << name;
    if (!info)
        return settings;
    switch (info->kind) {
    case SettingKind::Number:
        settings.*info->number = value.x;
        break;
    case SettingKind::Choice:
        settings.*info->choice = static_cast<int>(value.x);
        break;
    case SettingKind::Colour:
        settings.*info->colour = value;
        break;
    case SettingKind::Policy:
        settings.*info->policy = value.x == 1.0f ? ShadowRedrawPolicy::Whole : ShadowRedrawPolicy::Incremental;
        break;
    }
    EXPECT_FALSE(isAtDefault(*info, settings)) << name;
    return settings;
}

} // namespace techniquerows
