/*
 * Draws the Techniques part of the panel: a widget and a reset for each entry of the settings
 * table, the split view's controls, the settings file and the measured cost of a change. The
 * widgets write straight into the view's settings, while the split's choice is kept here and
 * written to the view at the end of draw. As items are drawn, their rectangles are recorded by
 * name for placeOf to find. The held flag gathers whether a settings widget is in use this frame.
 */
#include "ui/TechniquesSection.h"

#include "app/TechniqueSettingsFile.h"
#include "app/ViewState.h"
#include "render/DebugView.h"
#include "render/TechniqueSettingTable.h"
#include "render/TechniqueSettingText.h"
#include "ui/SettingCost.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* defaultPath = "techniques.json";
const char* const policyNames[] = {"incremental", "whole"};

// Chooses the decimals by the width of the range: 0 to 10 gets two, 0 to 50 gets one.
const char* numberFormat(const TechniqueSettingInfo& info)
{
    // A slider rounds what it sets to the places it shows.
    return info.maximum - info.minimum <= 10.0f ? "%.2f" : "%.1f";
}

// The setting's widget of its kind; true when it changed the value. placed is told each option
// of an open combo right after it is drawn.
bool settingWidget(const TechniqueSettingInfo& info, TechniqueSettings& settings, const char* id,
    const std::function<void(const std::string&)>& placed)
{
    switch (info.kind) {
    case SettingKind::Number: {
        // The slider works on a copy, so the setting is written only when the slider reports a
        // change.
        float value = settings.*info.number;
        if (!ImGui::SliderFloat(id, &value, info.minimum, info.maximum, numberFormat(info), ImGuiSliderFlags_AlwaysClamp))
            return false;
        settings.*info.number = value;
        return true;
    }
    case SettingKind::Choice: {
        int& value = settings.*info.choice;
        bool changed = false;
        if (ImGui::BeginCombo(id, std::to_string(value).c_str())) {
            for (int candidate : info.choices) {
                const bool chosen = candidate == value;
                const std::string text = std::to_string(candidate);
                // Clicking the option already chosen closes the combo without counting as a
                // change.
                if (ImGui::Selectable(text.c_str(), chosen) && !chosen) {
                    value = candidate;
                    changed = true;
                }
                // Must directly follow the Selectable, since place reads the rectangle of the last
                // item drawn.
                placed(text);
                if (chosen)
                    ImGui::SetItemDefaultFocus();
            }
            ImGui::EndCombo();
        }
        return changed;
    }
    case SettingKind::Colour: {
        glm::vec3 value = settings.*info.colour;
        if (!ImGui::ColorEdit3(id, &value.x, ImGuiColorEditFlags_Float))
            return false;
        // ColorEdit3 is not given the setting's range, so the limits are applied here, to each
        // channel alike.
        settings.*info.colour = glm::clamp(value, glm::vec3(info.minimum), glm::vec3(info.maximum));
        return true;
    }
    case SettingKind::Policy: {
        ShadowRedrawPolicy& value = settings.*info.policy;
        // The index into policyNames: 0 is incremental, 1 is whole. The loop below maps it back
        // the same way.
        const int current = value == ShadowRedrawPolicy::Whole ? 1 : 0;
        bool changed = false;
        if (ImGui::BeginCombo(id, policyNames[current])) {
            for (int candidate = 0; candidate < 2; ++candidate) {
                const bool chosen = candidate == current;
                if (ImGui::Selectable(policyNames[candidate], chosen) && !chosen) {
                    value = candidate == 1 ? ShadowRedrawPolicy::Whole : ShadowRedrawPolicy::Incremental;
                    changed = true;
                }
                placed(policyNames[candidate]);
                if (chosen)
                    ImGui::SetItemDefaultFocus();
            }
            ImGui::EndCombo();
        }
        return changed;
    }
    }
    return false;
}

// The part before the first dot, which names the group: "a.b" gives "a", and a name without a dot
// gives an empty string.
std::string prefixOf(const char* name)
{
    const char* dot = std::strchr(name, '.');
    return dot ? std::string(name, dot) : std::string();
}

const char* afterPrefix(const char* name)
{
    const char* dot = std::strchr(name, '.');
    return dot ? dot + 1 : name;
}

void meaningTooltip(const TechniqueSettingInfo& info)
{
    // Applies to the last item drawn, so call it right after that item. A disabled item shows its
    // tooltip too.
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        return;
    ImGui::BeginTooltip();
    // Wraps at 24 times the font size: 312 pixels for a 13 pixel font.
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 24.0f);
    ImGui::TextUnformatted(info.name);
    ImGui::TextDisabled("%s", info.meaning);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

} // namespace

TechniquesSection::TechniquesSection(const std::string& settingsFile)
    : readFile(readTechniqueSettingsFile)
    , writeFile(writeTechniqueSettingsFile)
{
    // The conditional yields a temporary string, which the reference keeps alive to the end of the
    // constructor.
    const std::string& start = settingsFile.empty() ? std::string(defaultPath) : settingsFile;
    // snprintf cuts a path longer than the buffer and still ends it with a zero, as InputText
    // needs.
    std::snprintf(pathText.data(), pathText.size(), "%s", start.c_str());
}

void TechniquesSection::draw(ViewState& view, const SettingCost& cost)
{
    // Both are rebuilt on each draw. With the section closed, held stays false and only the header
    // has a place.
    held = false;
    places.clear();
    if (!splitPicked) {
        // The right part starts as the left stands (settings given at start-up included).
        split.pickSetting(split.setting, view.techniques);
        splitPicked = true;
    }
    const bool open = ImGui::CollapsingHeader("Techniques");
    place("Techniques");
    if (open) {
        // What changes its length (the file's lines, the cost) comes last, so that no control
        // moves under the pointer.
        drawSettings(view.techniques);
        ImGui::Separator();
        drawSplit(view);
        ImGui::Separator();
        drawFile(view.techniques);
        ImGui::Separator();
        drawCost(cost);
    }
    // Outside the open test on purpose: with the section closed, the right part must still follow
    // changes on the left.
    if (view.split.on)
        split.applyTo(view);
}

void TechniquesSection::drawCost(const SettingCost& cost)
{
    // While a new change is measured, the last finished result stays visible below it.
    if (cost.measuring())
        ImGui::TextWrapped("Measuring %s (%d frames to go)",
            settingChangeText(cost.measuringFrom(), cost.measuringTo()).c_str(), cost.framesToGo());
    else if (cost.results().empty())
        ImGui::TextDisabled("A change's cost shows here and in the frame graph.");
    if (!cost.results().empty())
        ImGui::TextWrapped("%s", settingCostLine(cost.results().back()).c_str());
}

void TechniquesSection::drawSettings(TechniqueSettings& settings)
{
    // The condition is taken before the button is drawn, so a click that restores the defaults
    // does not upset the matching EndDisabled.
    ImGui::BeginDisabled(settings == TechniqueSettings());
    if (ImGui::Button("Reset all"))
        settings = TechniqueSettings();
    place("Reset all");
    ImGui::EndDisabled();

    static const TechniqueSettings defaults;
    std::string group;
    for (const TechniqueSettingInfo& info : techniqueSettingTable()) {
        const std::string prefix = prefixOf(info.name);
        // A heading is drawn wherever the prefix differs from the row before, so entries of one
        // group must stand together in the table or their heading repeats.
        if (prefix != group) {
            group = prefix;
            ImGui::Spacing();
            ImGui::TextColored(ImGui::GetStyleColorVec4(ImGuiCol_PlotLinesHovered), "%s", group.c_str());
            ImGui::Separator();
        }
        // The rows share the labels "##value" and "Reset"; the name pushed here keeps their ImGui
        // IDs apart.
        ImGui::PushID(info.name);
        ImGui::TextUnformatted(afterPrefix(info.name));
        meaningTooltip(info);
        ImGui::SameLine();
        ImGui::TextDisabled("default %s", settingValueText(info, defaults).c_str());
        // The widget and its reset on one line, the reset at the right edge however narrow the
        // window.
        const ImGuiStyle& style = ImGui::GetStyle();
        const float resetWidth = ImGui::CalcTextSize("Reset").x + style.FramePadding.x * 2.0f;
        // With 300 pixels left, a 43 pixel button and a spacing of 8, the widget gets 249. The
        // floor of 1 matters because zero or a negative width has another meaning to ImGui.
        ImGui::SetNextItemWidth(std::max(1.0f, ImGui::GetContentRegionAvail().x - resetWidth - style.ItemSpacing.x));
        settingWidget(info, settings, "##value",
            [&](const std::string& option) { place(std::string(info.name) + " " + option); });
        // Read before the next item is drawn, as it asks about the last one. The |= keeps a hold
        // found in an earlier row.
        held |= ImGui::IsItemActive();
        place(info.name);
        meaningTooltip(info);
        ImGui::SameLine();
        // Tested after the widget, so a value changed in this frame can be reset at once.
        ImGui::BeginDisabled(isAtDefault(info, settings));
        if (ImGui::Button("Reset"))
            resetToDefault(info, settings);
        place(std::string("reset ") + info.name);
        ImGui::EndDisabled();
        ImGui::PopID();
    }
}

void TechniquesSection::drawFile(TechniqueSettings& settings)
{
    ImGui::InputText("File", pathText.data(), pathText.size());
    if (ImGui::Button("Save")) {
        std::string failure;
        lines = writeFile(path(), settings, failure) ? std::vector<std::string> {"saved to " + path()}
                                                     : std::vector<std::string> {failure};
    }
    place("Save");
    ImGui::SameLine();
    if (ImGui::Button("Load")) {
        // Reading goes into a copy, so a failed load leaves the current settings as they were.
        TechniqueSettings loaded = settings;
        std::vector<std::string> refused;
        if (readFile(path(), loaded, refused)) {
            settings = loaded;
            lines = {"loaded " + path()};
            // A load can succeed and still bring refused lines; they are listed below the success
            // message.
            lines.insert(lines.end(), refused.begin(), refused.end());
        } else {
            lines = refused;
        }
    }
    place("Load");
    // The lines stay until the next Save or Load replaces them.
    for (const std::string& line : lines)
        ImGui::TextWrapped("%s", line.c_str());
}

void TechniquesSection::drawSplit(ViewState& view)
{
    ImGui::Checkbox("Split view", &view.split.on);
    place("Split view");
    ImGui::SliderFloat("Divider", &view.split.divider, 0.0f, 1.0f, "%.2f", ImGuiSliderFlags_AlwaysClamp);
    ImGui::TextUnformatted("Right part:");
    ImGui::SameLine();
    // RadioButton works on an int, so the enum is turned into 0 or 1 here and back after both
    // buttons.
    int shows = split.shows == SplitChoice::Shows::Setting ? 0 : 1;
    ImGui::RadioButton("a setting", &shows, 0);
    place("a setting");
    ImGui::SameLine();
    ImGui::RadioButton("a debug view", &shows, 1);
    place("a debug view");
    split.shows = shows == 0 ? SplitChoice::Shows::Setting : SplitChoice::Shows::DebugView;

    ImGui::PushID("split");
    if (split.shows == SplitChoice::Shows::DebugView) {
        if (ImGui::BeginCombo("Right view", debugViewName(split.debugView))) {
            for (DebugView candidate : allDebugViews()) {
                const bool chosen = candidate == split.debugView;
                if (ImGui::Selectable(debugViewName(candidate), chosen))
                    split.debugView = candidate;
                if (chosen)
                    ImGui::SetItemDefaultFocus();
            }
            ImGui::EndCombo();
        }
        // This early return needs its own PopID to match the PushID above.
        ImGui::PopID();
        return;
    }
    const std::vector<TechniqueSettingInfo>& table = techniqueSettingTable();
    if (ImGui::BeginCombo("Right setting", table[split.setting].name)) {
        for (std::size_t i = 0; i < table.size(); ++i) {
            const bool chosen = i == split.setting;
            // Picking the current setting again must not reach pickSetting, which would overwrite
            // the right value with the left's.
            if (ImGui::Selectable(table[i].name, chosen) && !chosen)
                split.pickSetting(i, view.techniques);
            if (chosen)
                ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    const TechniqueSettingInfo& info = table[split.setting];
    // The result is not needed: the widget writes rightValue itself, and applyTo reads it at the
    // end of draw.
    settingWidget(info, split.rightValue, "Right value", [&](const std::string& option) { place("right " + option); });
    meaningTooltip(info);
    ImGui::PopID();
}

// Records the last item drawn, so it must come right after that item. Corners (10, 20) and (110,
// 45) become x 10, y 20, width 100, height 25.
void TechniquesSection::place(const std::string& what)
{
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    places.emplace_back(what, PanelRect {min.x, min.y, max.x - min.x, max.y - min.y});
}

// Returns the first entry of that name, or null when it was not drawn. The pointer goes stale at
// the next draw, which clears the list.
const PanelRect* TechniquesSection::placeOf(const std::string& what) const
{
    for (const auto& entry : places)
        if (entry.first == what)
            return &entry.second;
    return nullptr;
}
