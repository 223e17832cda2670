#pragma once

#include "render/TechniqueSettings.h"
#include "ui/PanelRect.h"
#include "ui/SplitChoice.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class SettingCost;
struct ViewState;

// The panel's "Techniques" section: a widget per technique setting, drawn from the settings'
// table, with its default, a reset and its meaning; the cost of the last change; saving and
// loading the settings file; the split view's controls. It changes the view state and nothing
// else.
class TechniquesSection {
public:
    // settingsFile: the file the viewer was started with, else empty for "techniques.json".
    explicit TechniquesSection(const std::string& settingsFile = std::string());

    // Draws the section when its header is open. Whether open or not, while the split view is on
    // its right part is set from the left's settings with the chosen change, so that edits on the
    // left keep it in step.
    void draw(ViewState& view, const SettingCost& cost);
    // One of the section's value widgets was held in the last frame drawn: its setting is still
    // moving, not yet changed.
    bool editing() const { return held; }

    // Where a control stood in the last frame drawn, or null when it was not drawn: "NAME" for a
    // setting's widget, "NAME OPTION" for an option of its open combo ("sunShadow.mapSize 1024"),
    // "reset NAME" for its reset button, else the control's label ("Techniques"
    // for the header, "Reset all", "Save", "Load", "Split view", "a setting", "a debug view"). As
    // the panel's lastRect, it lets a test click them where they are.
    const PanelRect* placeOf(const std::string& what) const;

    // The path field's text.
    std::string path() const { return pathText.data(); }
    // The lines of the last save or load.
    const std::vector<std::string>& fileLines() const { return lines; }

    // How Save and Load write and read the file.
    std::function<bool(const std::string&, TechniqueSettings&, std::vector<std::string>&)> readFile;
    std::function<bool(const std::string&, const TechniqueSettings&, std::string&)> writeFile;

    SplitChoice split;

private:
    void drawSettings(TechniqueSettings& settings);
    void drawCost(const SettingCost& cost);
    void drawFile(TechniqueSettings& settings);
    void drawSplit(ViewState& view);
    void place(const std::string& what);

    std::array<char, 1024> pathText {};
    std::vector<std::string> lines;
    bool held = false;
    bool splitPicked = false;
    std::vector<std::pair<std::string, PanelRect>> places;
};
