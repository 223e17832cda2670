#include "app/ViewerFrame.h"

#include "app/ViewerCamera.h"
#include "scene/Scene.h"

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
}

void ViewerFrame::render(int width, int height, float deltaTime, PassProfiler* profiler)
{
    const float animationTime = view.animation.advance(deltaTime);
    if (scene)
        scene->renderFrame(width, height, animationTime, view.switches, profiler, view.debug);
}
