#include "render/FrameRenderer.h"

#include "camera/Camera.h"
#include "render/ShadowMaps.h"
#include "model/SceneObject.h"

#include <algorithm>

namespace {

const std::vector<SceneObject> noObjects;

} // namespace

FrameRenderer::FrameRenderer() = default;
FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::buildPrograms()
{
    buildLightSourceProgram(lightSourceProgram);
    buildLightingProgram(lit.program);
    buildLightingProgram(lit.opaqueProgram, noAlphaCutDefinition);
    buildDepthProgram(directionalShadow.program);
    buildPointDepthProgram(pointShadow.program);
    buildTerrainProgram(terrain.program);
    buildSkyboxProgram(sky.program);
}

std::vector<Shader*> FrameRenderer::programs()
{
    return {&lightSourceProgram, &lit.program, &lit.opaqueProgram, &directionalShadow.program, &pointShadow.program,
        &terrain.program, &sky.program};
}

ShadowMaps* FrameRenderer::makeShadowMaps()
{
    if (!maps) {
        maps = std::make_unique<ShadowMaps>();
        maps->init();
        directionalShadow.target(*maps);
        pointShadow.target(*maps);
    }
    return maps.get();
}

FrameContext FrameRenderer::beginFrame(const FrameScene& scene, int width, int height, const RenderSwitches& switches)
{
    FrameContext frame;
    frame.width = std::max(width, 0);
    frame.height = std::max(height, 0);
    if (scene.camera) {
        frame.eye = scene.camera->position;
        frame.view = scene.camera->getViewMatrix();
        frame.projection = scene.camera->getProjectionMatrix();
        frame.viewProjection = frame.projection * frame.view;
    }
    frame.lightSpaceMatrix = scene.lightSpaceMatrix;
    if (scene.shadowTransforms) {
        frame.shadowTransformCount = std::min(scene.shadowTransforms->size(), frame.shadowTransforms.size());
        std::copy_n(scene.shadowTransforms->begin(), frame.shadowTransformCount, frame.shadowTransforms.begin());
    }
    frame.lampPosition = scene.lampPosition;
    if (maps) {
        frame.directionalShadowMap = maps->depthMap;
        frame.pointShadowMap = maps->depthCubeMap;
        casters.plan(frame, scene.objects ? *scene.objects : noObjects, *maps);
    }
    frame.switches = switches;
    return frame;
}

void FrameRenderer::runPass(Pass pass, const FrameContext& frame, const FrameScene& scene)
{
    const std::vector<SceneObject>& objects = scene.objects ? *scene.objects : noObjects;
    switch (pass) {
    case Pass::DirectionalShadow:
        directionalShadow.draw(frame, casters.redraw, objects, renderer);
        break;
    case Pass::PointShadow:
        pointShadow.draw(frame, casters.redraw.cube(), objects, renderer);
        break;
    case Pass::Lit:
        lit.draw(frame, objects, renderer);
        break;
    case Pass::Terrain:
        terrain.draw(frame, scene.terrain);
        break;
    case Pass::Sky:
        sky.draw(frame, scene.skybox);
        break;
    }
}

unsigned FrameRenderer::drawsOf(Pass pass) const
{
    switch (pass) {
    case Pass::DirectionalShadow:
        return directionalShadow.draws;
    case Pass::PointShadow:
        return pointShadow.draws;
    case Pass::Lit:
        return lit.draws;
    case Pass::Terrain:
        return terrain.draws;
    case Pass::Sky:
        return sky.draws;
    }
    return 0;
}

void FrameRenderer::render(
    const FrameScene& scene, int width, int height, const RenderSwitches& switches, PassProfiler* profiler)
{
    if (!maps)
        return;
    const FrameContext frame = beginFrame(scene, width, height, switches);
    for (Pass pass : {Pass::DirectionalShadow, Pass::PointShadow, Pass::Lit, Pass::Terrain, Pass::Sky}) {
        if (profiler)
            profiler->begin(pass);
        runPass(pass, frame, scene);
        if (profiler)
            profiler->end(pass, drawsOf(pass));
    }
}
