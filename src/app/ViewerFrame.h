#pragma once

#include "app/ViewState.h"
#include "camera/Camera.h"

#include <memory>

class PassProfiler;
class Scene;
class StartupProfile;

// One frame of the viewer, the same for the viewer's window and the capture tool: it owns the
// camera, the view state and the scene, and draws what they say. What a front end measures
// around render() is what the viewer draws.
class ViewerFrame {
public:
    // The camera of every front end, with the aspect of a width x height window; no GL work.
    ViewerFrame(int width, int height);
    // Deletes the scene's GL objects: the context must still be current.
    ~ViewerFrame();
    ViewerFrame(const ViewerFrame&) = delete;
    ViewerFrame& operator=(const ViewerFrame&) = delete;

    // Builds and loads the town; the profile, when given, marks each stage of the loading.
    void setup(StartupProfile* profile = nullptr);
    // Draws one frame into the bound window at width x height pixels: the characters advance
    // by the view's clock for a frame of deltaTime seconds, the passes draw with the view's
    // switches and debug view, each timed by the profiler when one is given.
    void render(int width, int height, float deltaTime, PassProfiler* profiler = nullptr);

    Camera camera;
    ViewState view;
    // Null until set up.
    std::unique_ptr<Scene> scene;
};
