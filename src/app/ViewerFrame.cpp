#include "app/ViewerFrame.h"

#include "app/ViewerCamera.h"
#include "scene/AddedModels.h"
#include "scene/AddedPlacement.h"
#include "scene/Scene.h"

#include <cmath>

ViewerFrame::ViewerFrame(int width, int height)
    : camera(static_cast<float>(viewerCamera::fieldOfView), viewerCamera::aspectOf(width, height),
        viewerCamera::nearPlane, viewerCamera::farPlane)
{
}

ViewerFrame::~ViewerFrame() = default;

void ViewerFrame::setup(StartupProfile* profile)
{
    if (scene)
        return;
    scene = std::make_unique<Scene>(&camera);
    scene->setup(profile);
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
    scene->renderFrame(width, height, animationTime, view.switches, profiler, view.debug, view.techniques);
}

void ViewerFrame::openAtStart(const std::vector<std::string>& files)
{
    if (!scene || files.empty())
        return;
    // The start view's width on the ground decides how many stand in a row.
    const float halfWidthTangent = std::tan(0.5f * camera.fov) * camera.aspect;
    for (const std::string& file : files)
        scene->added->add(file, AddPlace::inStartRowsOf(startEye, startFront, halfWidthTangent));
}

void ViewerFrame::openKept(const std::string& file, const std::string& name, const glm::vec3& position,
    const glm::vec3& rotation, const glm::vec3& scale)
{
    if (scene)
        scene->added->add(file, AddPlace::exactly(name, position, rotation, scale));
}
