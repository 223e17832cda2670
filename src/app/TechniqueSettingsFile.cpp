#include "app/TechniqueSettingsFile.h"

#include "common/AtomicFile.h"
#include "common/InputFile.h"
#include "render/TechniqueSettingTable.h"
#include "render/TechniqueSettingText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>

namespace {

// Kept in the file's own order, so that the lines about its values follow it, and written in
// the table's.
using Json = nlohmann::ordered_json;

// A value or a name as a report line shows it: compact JSON on one line, cut short when long.
std::string shownJson(const Json& value)
{
    constexpr std::size_t longest = 80;
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > longest)
        text = text.substr(0, longest) + "...";
    return text;
}

std::string shownName(const std::string& name)
{
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return shownJson(Json(name));
    return name.size() > 80 ? name.substr(0, 80) + "..." : name;
}

bool readNumber(const Json& value, const TechniqueSettingInfo& info, float& number)
{
    if (!value.is_number())
        return false;
    number = static_cast<float>(value.get<double>());
    if (number == 0.0f)
        number = 0.0f;
    return std::isfinite(number) && number >= info.minimum && number <= info.maximum;
}

// Sets the setting from its JSON value; false, and nothing changed, when it is no value of it.
bool applyValue(const TechniqueSettingInfo& info, const Json& value, TechniqueSettings& settings)
{
    switch (info.kind) {
    case SettingKind::Number:
        {
            float number = 0.0f;
            if (!readNumber(value, info, number))
                return false;
            settings.*info.number = number;
            return true;
        }
    case SettingKind::Choice:
        if (!value.is_number_integer())
            return false;
        for (const int choice : info.choices) {
            if (value.get<long long>() == choice) {
                settings.*info.choice = choice;
                return true;
            }
        }
        return false;
    case SettingKind::Colour:
        {
            if (!value.is_array() || value.size() != 3)
                return false;
            glm::vec3 colour(0.0f);
            for (int component = 0; component < 3; ++component)
                if (!readNumber(value[static_cast<std::size_t>(component)], info, colour[component]))
                    return false;
            settings.*info.colour = colour;
            return true;
        }
    case SettingKind::Policy:
        if (value == "incremental")
            settings.*info.policy = ShadowRedrawPolicy::Incremental;
        else if (value == "whole")
            settings.*info.policy = ShadowRedrawPolicy::Whole;
        else
            return false;
        return true;
    }
    return false;
}

// The number as the file shows it: the double nearest the float's shortest decimal, which the
// JSON writer prints as that decimal ("26.56505", not "26.565050125122070"). Should that double
// not come back to the same float, the float's own value is written instead.
double fileNumber(float value)
{
    const double shown = std::strtod(floatText(value).c_str(), nullptr);
    return static_cast<float>(shown) == value ? shown : static_cast<double>(value);
}

Json fileValue(const TechniqueSettingInfo& info, const TechniqueSettings& settings)
{
    switch (info.kind) {
    case SettingKind::Number:
        return fileNumber(settings.*info.number);
    case SettingKind::Choice:
        return settings.*info.choice;
    case SettingKind::Colour:
        {
            const glm::vec3& colour = settings.*info.colour;
            return Json::array({fileNumber(colour.x), fileNumber(colour.y), fileNumber(colour.z)});
        }
    case SettingKind::Policy:
        return settingValueText(info, settings);
    }
    return nullptr;
}

// The library's message without its "[json.exception.parse_error.101] " tag.
std::string parseErrorText(const std::string& what)
{
    const std::size_t tagEnd = what.find("] ");
    return tagEnd == std::string::npos ? what : what.substr(tagEnd + 2);
}

} // namespace

bool readTechniqueSettingsFile(const std::string& path, TechniqueSettings& settings, std::vector<std::string>& lines)
{
    const InputFile file = readInputFile(path, maxTechniqueSettingsFileBytes);
    if (!file.read()) {
        lines.push_back("Cannot read the technique settings file " + path + ": " + file.reason);
        return false;
    }
    Json document;
    try {
        document = Json::parse(file.text);
    } catch (const Json::exception& error) {
        lines.push_back("The technique settings file " + path + " is not JSON: " + parseErrorText(error.what()));
        return false;
    }
    if (!document.is_object()) {
        lines.push_back("The technique settings file " + path + " is not a JSON object of settings: " +
            shownJson(document));
        return false;
    }
    TechniqueSettings read;
    for (const auto& [name, value] : document.items()) {
        const TechniqueSettingInfo* info = findTechniqueSetting(name);
        if (!info)
            lines.push_back(path + ": Unknown technique setting: " + shownName(name) + " = " + shownJson(value));
        else if (!applyValue(*info, value, read))
            lines.push_back(path + ": " + settingValueRefusal(*info, shownJson(value)));
    }
    settings = read;
    return true;
}

bool writeTechniqueSettingsFile(const std::string& path, const TechniqueSettings& settings, std::string& failure)
{
    Json document = Json::object();
    for (const TechniqueSettingInfo& info : techniqueSettingTable())
        document[info.name] = fileValue(info, settings);
    std::string error;
    if (!replaceFileContents(path, document.dump(2) + "\n", error)) {
        failure = "Cannot write the technique settings file " + path + ": " + error;
        return false;
    }
    failure.clear();
    return true;
}
