#pragma once

#include "ui/CameraSpeed.h"
#include "ui/FrameTimeHistory.h"
#include "ui/PanelRect.h"
#include "ui/PanelVisibility.h"
#include "ui/SettingCost.h"
#include "ui/StartHint.h"
#include "ui/TechniquesSection.h"

#include <memory>
#include <string>

class Camera;
class InputController;
class Scene;
class ShadowMapPreview;
class ViewerTools;
struct ViewState;

// What the panel shows and changes. All must outlive it.
struct PanelContext {
    Scene* scene = nullptr;
    Camera* camera = nullptr;
    InputController* input = nullptr;
    ViewerTools* tools = nullptr;
    ViewState* view = nullptr;
    // The technique settings file the viewer was started with (--settings); empty: none, and the
    // panel saves to and loads from "techniques.json".
    std::string settingsFile;
};

// The panel's window when it is first shown, in window coordinates; the user may move and
// resize it afterwards. Fixed so that the same click lands on the same switch every run.
struct PanelPlacement {
    float x = 10.0f;
    float y = 10.0f;
    float width = 360.0f;
    float height = 780.0f;
};

// The viewer's on-screen panel: frame figures, switches, camera, animation, the object in view,
// flights, screenshots, the techniques' settings and the controls. The drawing is ImGui calls between an ImGuiLayer's
// begin and end; the state it keeps is in GL-free pieces of its own. What it changes it
// changes through the input controller's actions or in the view state, never in another
// object's fields.
class ViewerPanel {
public:
    explicit ViewerPanel(const PanelContext& context, const PanelPlacement& placement = PanelPlacement());
    // Deletes the shadow-map images while the context is still current.
    ~ViewerPanel();
    ViewerPanel(const ViewerPanel&) = delete;
    ViewerPanel& operator=(const ViewerPanel&) = delete;

    // Once a frame with its duration, for the graph and the cost of a settings change.
    void addFrameTime(float deltaTime);
    // Whether anything is to be drawn at this many seconds after the first frame.
    bool hasSomethingToDraw(float secondsShown) const;
    // Draws the panel when shown, else the start hint while it lasts.
    void draw(float secondsShown);

    // The frame section was open in the last panel drawn: the pass times are wanted.
    bool wantsPassTimes() const { return visibility.shown() && frameSectionOpen; }
    // Where the panel's window stood in the last frame drawn; empty when it was not drawn.
    PanelRect lastRect() const { return rect; }

    ViewState& view() { return *context.view; }

    PanelVisibility visibility;
    FrameTimeHistory history;
    SettingCost cost;
    TechniquesSection techniques;
    CameraSpeed speed;
    StartHint hint;
    bool markObject = true;

private:
    void drawPanel();
    void drawHint(float opacity);
    void switchesSection();
    void frameSection();
    void cameraSection();
    void animationSection();
    void objectSection();
    void flightsSection();
    void screenshotSection();
    void shadowMapsSection();
    void controlsSection();
    void markObjectInView(int index);
    void frameGraph();
    void layoutSaveLine();

    PanelContext context;
    PanelPlacement placement;
    bool frameSectionOpen = false;
    PanelRect rect;
    // Made the first time the shadow maps section is open: it needs GL objects of its own.
    std::unique_ptr<ShadowMapPreview> shadowPreview;
    int cubeFace = 0;
};
