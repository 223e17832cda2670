#include "render/TechniqueSettingText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

const char* policyName(ShadowRedrawPolicy policy)
{
    return policy == ShadowRedrawPolicy::Whole ? "whole" : "incremental";
}

// A finite decimal, the whole text and nothing else (no spaces, no sign but '-', no hex), as
// the float nearest to it. The double parse decides whether the text is a number at all; the
// float parse gives the value, so that text printed by floatText reads back to its own float.
bool readNumber(const std::string& text, float& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    double wide = 0.0;
    const std::from_chars_result asDouble = std::from_chars(begin, end, wide);
    if (text.empty() || asDouble.ptr != end || asDouble.ec != std::errc() || !std::isfinite(wide))
        return false;
    float narrow = 0.0f;
    const std::from_chars_result asFloat = std::from_chars(begin, end, narrow);
    // Beyond a float's range: infinity (refused by every range) or, for a tiny value, zero.
    if (asFloat.ec != std::errc())
        narrow = static_cast<float>(wide);
    if (!std::isfinite(narrow))
        return false;
    // No negative zero: it would print as "-0" and differ from the default's bits.
    value = narrow == 0.0f ? 0.0f : narrow;
    return true;
}

bool readWhole(const std::string& text, int& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    const std::from_chars_result read = std::from_chars(begin, end, value);
    return !text.empty() && read.ptr == end && read.ec == std::errc();
}

bool inRange(const TechniqueSettingInfo& info, float value)
{
    return value >= info.minimum && value <= info.maximum;
}

// Sets the setting from the value's text; false, and nothing changed, when it is no value of it.
bool applyValue(const TechniqueSettingInfo& info, const std::string& text, TechniqueSettings& settings)
{
    switch (info.kind) {
    case SettingKind::Number:
        {
            float value = 0.0f;
            if (!readNumber(text, value) || !inRange(info, value))
                return false;
            settings.*info.number = value;
            return true;
        }
    case SettingKind::Choice:
        {
            int value = 0;
            if (!readWhole(text, value))
                return false;
            for (const int choice : info.choices) {
                if (value == choice) {
                    settings.*info.choice = value;
                    return true;
                }
            }
            return false;
        }
    case SettingKind::Colour:
        {
            glm::vec3 colour(0.0f);
            std::size_t start = 0;
            for (int component = 0; component < 3; ++component) {
                const std::size_t comma = text.find(',', start);
                const bool last = component == 2;
                // Exactly three parts: a comma after each of the first two and none after the third.
                if (last != (comma == std::string::npos))
                    return false;
                const std::string part = text.substr(start, last ? std::string::npos : comma - start);
                if (!readNumber(part, colour[component]) || !inRange(info, colour[component]))
                    return false;
                start = comma + 1;
            }
            settings.*info.colour = colour;
            return true;
        }
    case SettingKind::Policy:
        if (text == "incremental")
            settings.*info.policy = ShadowRedrawPolicy::Incremental;
        else if (text == "whole")
            settings.*info.policy = ShadowRedrawPolicy::Whole;
        else
            return false;
        return true;
    }
    return false;
}

std::string choiceList(const TechniqueSettingInfo& info)
{
    std::string list;
    for (const int choice : info.choices)
        list += (list.empty() ? "" : ", ") + std::to_string(choice);
    return list;
}

} // namespace

std::string floatText(float value)
{
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

std::string settingRangeText(const TechniqueSettingInfo& info)
{
    switch (info.kind) {
    case SettingKind::Number:
        return floatText(info.minimum) + " to " + floatText(info.maximum);
    case SettingKind::Choice:
        return choiceList(info);
    case SettingKind::Colour:
        return "each " + floatText(info.minimum) + " to " + floatText(info.maximum);
    case SettingKind::Policy:
        return "incremental or whole";
    }
    return "";
}

std::string settingValueRefusal(const TechniqueSettingInfo& info, const std::string& value)
{
    const std::string start = std::string("Technique setting ") + info.name + " must be ";
    switch (info.kind) {
    case SettingKind::Number:
        return start + "a number between " + floatText(info.minimum) + " and " + floatText(info.maximum) + ": " + value;
    case SettingKind::Choice:
        return start + "one of " + choiceList(info) + ": " + value;
    case SettingKind::Colour:
        return start + "three numbers r,g,b each between " + floatText(info.minimum) + " and " +
            floatText(info.maximum) + ": " + value;
    case SettingKind::Policy:
        return start + "incremental or whole: " + value;
    }
    return start + "a value of its kind: " + value;
}

bool applySettingAssignment(TechniqueSettings& settings, const std::string& assignment, std::string& refusal)
{
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos) {
        refusal = "Technique setting must be given as NAME=VALUE: " + assignment;
        return false;
    }
    const std::string name = assignment.substr(0, equals);
    const std::string value = assignment.substr(equals + 1);
    const TechniqueSettingInfo* info = findTechniqueSetting(name);
    if (!info) {
        refusal = "Unknown technique setting: " + name;
        return false;
    }
    // Set on a copy, so that a colour refused at its third number leaves the first two alone.
    TechniqueSettings changed = settings;
    if (!applyValue(*info, value, changed)) {
        refusal = settingValueRefusal(*info, value);
        return false;
    }
    settings = changed;
    refusal.clear();
    return true;
}

std::string settingValueText(const TechniqueSettingInfo& info, const TechniqueSettings& settings)
{
    switch (info.kind) {
    case SettingKind::Number:
        return floatText(settings.*info.number);
    case SettingKind::Choice:
        return std::to_string(settings.*info.choice);
    case SettingKind::Colour:
        {
            const glm::vec3& colour = settings.*info.colour;
            return floatText(colour.x) + "," + floatText(colour.y) + "," + floatText(colour.z);
        }
    case SettingKind::Policy:
        return policyName(settings.*info.policy);
    }
    return "";
}
