/*
 * Owns the camera and the scene and draws one frame from them with the user's view state. The
 * scene exists only after setup; until then render advances just the animation clock, and the
 * calls that open files do nothing.
 */
#include "app/ViewerFrame.h"

#include "app/ViewerCamera.h"
#include "scene/AddedModels.h"
#include "scene/AddedPlacement.h"
#include "scene/Scene.h"

ViewerFrame::ViewerFrame(int width, int height)
    : camera(static_cast<float>(viewerCamera::fieldOfView), viewerCamera::aspectOf(width, height),
        viewerCamera::nearPlane, viewerCamera::farPlane)
{
}

// Defined where Scene is a complete type, which the owning pointer needs to delete it.
ViewerFrame::~ViewerFrame() = default;

void ViewerFrame::setup(StartupProfile* profile)
{
    if (scene)
        return;
    scene = std::make_unique<Scene>(&camera);
    scene->setup(profile);
    // Remembered so that files opened later are laid out from this view, even if the camera has
    // moved.
    startEye = camera.position;
    startFront = camera.front;
}

void ViewerFrame::render(int width, int height, float deltaTime, PassProfiler* profiler)
{
    const float animationTime = view.animation.advance(deltaTime);
    if (!scene)
        return;
    // Never waits: an import still running simply joins a later frame.
    scene->added->takeReady();
    scene->renderFrame(width, height, animationTime, view.switches, profiler, view.debug);
}

void ViewerFrame::openAtStart(const std::vector<std::string>& files)
{
    if (!scene || files.empty())
        return;
    const std::vector<glm::vec2> row = placement::startRow(files.size(), startEye, startFront);
    for (std::size_t i = 0; i < files.size(); ++i)
        scene->added->add(files[i], AddPlace::onGround(row[i]));
}

void ViewerFrame::openKept(const std::string& file, const std::string& name, const glm::vec3& position,
    const glm::vec3& rotation, const glm::vec3& scale)
{
    if (scene)
        scene->added->add(file, AddPlace::exactly(name, position, rotation, scale));
}
