#pragma once

#include "app/ActionTable.h"
#include "app/FrameLoop.h"
#include "render/TechniqueSettings.h"
#include "scene/ImportLimits.h"

#include <memory>
#include <string>
#include <vector>

class InputController;
class PanelHost;
class ViewerFrame;
class ViewerTools;
struct GLFWwindow;

// The viewer in its window: the frame, the input controller, the tools and the panel, wired
// together and run frame by frame until the window is closed.
class Viewer {
public:
    // With the window's context current: loads the town, starts a recorded flight when there is
    // one and restores a saved layout, then drops the keys pressed while loading. The model
    // files are imported while the first frames are drawn and join the town in front of the
    // camera's start as each is ready, each import process held to importLimits. The frames
    // start with the techniques' settings given; the panel saves and loads them in settingsFile
    // (empty: its own default name).
    Viewer(GLFWwindow* window, int width, int height, const std::vector<std::string>& files,
        const ImportLimits& importLimits, const TechniqueSettings& techniques, const std::string& settingsFile);
    // Releases the GL objects while the context is still current.
    ~Viewer();
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    void run();

private:
    // The actions that are not the input controller's own.
    void performOther(Action action);
    void readInput(float deltaTime);
    void drawFrame(int width, int height, float deltaTime);

    GLFWwindow* window;
    FrameLoop loop;
    // The layout found at start could not be read: the first save sets it aside first.
    bool layoutRefused = false;
    std::unique_ptr<ViewerFrame> frame;
    std::unique_ptr<InputController> controller;
    std::unique_ptr<ViewerTools> tools;
    std::unique_ptr<PanelHost> panel;
};
