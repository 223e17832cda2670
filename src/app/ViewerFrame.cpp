#include "app/ViewerFrame.h"

#include "app/ViewerCamera.h"
#include "render/SplitComposite.h"
#include "scene/AddedModels.h"
#include "scene/AddedPlacement.h"
#include "scene/Scene.h"

#include <cmath>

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
    scene->frames.makeShadowMapsAt(view.techniques);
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
    if (!view.split.on || width <= 0 || height <= 0)
        return;
    const SplitColumns columns = splitColumns(view.split.divider, width);
    if (!split)
        split = std::make_unique<SplitComposite>();
    split->keepLeft(width, height, columns.lineBegin);
    // The same moment again: a zero step leaves every pose where the first frame put it. Shadow
    // maps of other inputs are redrawn whole for it, and again for the next frame's left part.
    scene->renderFrame(width, height, 0.0f, view.switches, profiler, view.split.rightDebug, view.split.right);
    split->compose(width, height, columns.lineBegin, columns.lineEnd);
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
