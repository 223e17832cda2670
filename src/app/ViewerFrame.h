#pragma once

#include "app/ViewState.h"
#include "camera/Camera.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

class PassProfiler;
class Scene;
class SplitComposite;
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
    // Draws one frame into the bound window at width x height pixels: first the oldest model
    // file whose import has finished joins the town; then the characters advance by the view's
    // clock for a frame of deltaTime seconds, the passes draw with the view's switches and debug view, each
    // timed by the profiler when one is given. With the split view on, the frame is drawn twice
    // at that one moment, the second time with the split's settings and debug view, and the
    // window ends with the first left of the divider and the second right of it, the line
    // between; the profiler then times the passes of both.
    void render(int width, int height, float deltaTime, PassProfiler* profiler = nullptr);

    // After setup: model files to import on the side, each to stand, once loaded, in the next
    // free place of the rows across the view in front of where the camera started (wherever it
    // has gone since), facing that start.
    void openAtStart(const std::vector<std::string>& files);
    // A model file kept from an earlier run, to stand exactly as it was left, under its name.
    void openKept(const std::string& file, const std::string& name, const glm::vec3& position,
        const glm::vec3& rotation, const glm::vec3& scale);

    Camera camera;
    ViewState view;
    // Null until set up.
    std::unique_ptr<Scene> scene;

private:
    // Made when the split view is first drawn.
    std::unique_ptr<SplitComposite> split;
    // The camera's place and view direction right after setup.
    glm::vec3 startEye {0.0f};
    glm::vec3 startFront {0.0f, 0.0f, 1.0f};
};
