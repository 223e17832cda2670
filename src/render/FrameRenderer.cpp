/*
 * Gathers one frame's inputs into a FrameContext and draws it: both shadow maps, the lit objects,
 * the terrain, the sky, then the overdraw resolve and overlays. beginFrame has to come before
 * runPass, because it resizes the maps and leaves in casters the redraw plan that the shadow
 * passes read. The window passes use the default programs unless the debug view or the technique
 * settings call for a set of variants. The lit and sky passes are tied together: the sky's run
 * ends by drawing the blended meshes that the lit run planned.
 */
#include "render/FrameRenderer.h"

#include "camera/Camera.h"
#include "render/ShadowMaps.h"
#include "model/SceneObject.h"
#include "render/OverdrawTally.h"
#include "render/TechniqueDefinitions.h"

#include <GL/glew.h>

#include <algorithm>

namespace {

// Takes the place of a null object list, so the passes and the caster plan can always be given a
// reference.
const std::vector<SceneObject> noObjects;

} // namespace

// The passes keep a pointer to a member of this object, which stays valid because a FrameRenderer
// cannot be copied or moved.
FrameRenderer::FrameRenderer()
{
    lit.techniqueUniforms = &techniqueUniforms;
    terrain.techniqueUniforms = &techniqueUniforms;
}

// Defined here, where ShadowMaps is a complete type; the header only declares it, and the
// unique_ptr needs the whole type to delete it.
FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::buildPrograms()
{
    buildLightSourceProgram(lightSourceProgram);
    buildLightingPrograms(lit.program, lit.opaqueProgram);
    buildDepthProgram(directionalShadow.program);
    buildPointDepthProgram(pointShadow.program);
    buildTerrainProgram(terrain.program);
    buildSkyboxProgram(sky.program);
}

// An id of 0 marks a program not built yet, which is left out. The skinning variants held by the
// renderer are not added here; variantsFor appends them itself.
std::vector<Shader*> FrameRenderer::programs()
{
    std::vector<Shader*> list {&lightSourceProgram, &lit.program, &lit.opaqueProgram, &directionalShadow.program,
        &pointShadow.program, &terrain.program, &sky.program};
    // The opened models' programs once the first of them was drawn.
    for (Shader* opened : {&lit.pbrProgram, &lit.pbrOpaqueProgram})
        if (opened->id != 0)
            list.push_back(opened);
    // The debug views' variants and the tool programs once they exist: built on first use.
    for (Shader* variant : debugPrograms.programs())
        list.push_back(variant);
    for (Shader* tool : {&overdrawResolve.program, &overlays.program}) {
        if (tool->id != 0)
            list.push_back(tool);
    }
    return list;
}

ShadowMaps* FrameRenderer::makeShadowMaps()
{
    if (!maps) {
        maps = std::make_unique<ShadowMaps>();
        // Made at the sides the first frame will want, so a run with small maps never holds
        // the large ones.
        maps->resize(firstSunSide, firstLampSide);
        maps->init();
        // target copies the framebuffer and the sizes out of the maps, so it follows resize and
        // init. The passes also keep a pointer to the maps, which is why later calls return this
        // same object.
        directionalShadow.target(*maps);
        pointShadow.target(*maps);
    }
    return maps.get();
}

FrameContext FrameRenderer::beginFrame(
    const FrameScene& scene, int width, int height, const RenderSwitches& switches, const DebugChoice& debug,
    const TechniqueSettings& techniques)
{
    FrameContext frame;
    frame.width = std::max(width, 0);
    frame.height = std::max(height, 0);
    // Without a camera the eye stays at the origin and the matrices stay identity.
    if (scene.camera) {
        frame.eye = scene.camera->position;
        frame.view = scene.camera->getViewMatrix();
        frame.projection = scene.camera->getProjectionMatrix();
        frame.viewProjection = frame.projection * frame.view;
    }
    frame.lightSpaceMatrix = frameLightSpaceMatrix(scene.lightSpaceMatrix, scene.sunBox, techniques);
    if (scene.shadowTransforms) {
        // Takes no more matrices than the array has room for: a list of 8 gives a count of 6, a
        // list of 4 gives 4 and leaves the last two at their defaults.
        frame.shadowTransformCount = std::min(scene.shadowTransforms->size(), frame.shadowTransforms.size());
        std::copy_n(scene.shadowTransforms->begin(), frame.shadowTransformCount, frame.shadowTransforms.begin());
    }
    frame.lampPosition = scene.lampPosition;
    frame.switches = switches;
    frame.debug = debug;
    frame.techniques = techniques;
    if (maps) {
        // Sizes first: the plan then redraws a resized map whole.
        maps->resize(techniques.sunMapSize, techniques.lampMapSize);
        frame.directionalShadowMap = maps->depthMap;
        frame.pointShadowMap = maps->depthCubeMap;
        // The plan is kept in casters and not in the returned context, so the shadow passes of
        // this frame must run before the next beginFrame replaces it.
        casters.plan(frame, scene.objects ? *scene.objects : noObjects, *maps, directionalShadow.program.id,
            pointShadow.program.id);
    }
    return frame;
}

DebugPrograms::Variants* FrameRenderer::variantsFor(const FrameContext& frame, const FrameScene& scene)
{
    // The joined text selects the set. The albedo view, for example, gives the DEBUG_VIEW and
    // DEBUG_VIEW_ALBEDO lines followed by whatever the settings add; only when both halves are
    // empty do the default programs serve.
    const std::string definitions = debugViewDefinitions(frame.debug.view) + techniqueDefinitions(frame.techniques);
    if (definitions.empty())
        return nullptr;
    // The lit picture's opened models take the sky's light as the default programs do; the
    // debug views show none of it.
    const bool skyLight = frame.debug.view == DebugView::Final && scene.skyLight;
    std::vector<DebugPrograms::Copy> copies;
    DebugPrograms::Variants* variants = debugPrograms.variants(definitions,
        {lit.program, lit.opaqueProgram, terrain.program, sky.program, lit.pbrProgram, lit.pbrOpaqueProgram, skyLight},
        &copies);
    for (const DebugPrograms::Copy& copy : copies)
        techniqueUniforms.copied(*copy.built, *copy.from);
    if (!copies.empty()) {
        // A new set may have taken the room of an old one: what that one's programs held goes too.
        std::vector<Shader*> live = programs();
        // programs() leaves these out, so without them keepOnly would not count the skinning
        // variants among the live programs.
        const std::vector<Shader*> skins = renderer.skinning.programs();
        live.insert(live.end(), skins.begin(), skins.end());
        techniqueUniforms.keepOnly(live);
    }
    return variants;
}

void FrameRenderer::runPass(Pass pass, const FrameContext& frame, const FrameScene& scene)
{
    // Set before any pass runs, since the lit pass reads it at the moment it builds the opened
    // models' programs.
    lit.skyLight = scene.skyLight;
    const std::vector<SceneObject>& objects = scene.objects ? *scene.objects : noObjects;
    // Every frame starts with the sun's map: sets drawn before it belong to earlier frames.
    if (pass == Pass::DirectionalShadow)
        debugPrograms.nextFrame();
    const bool windowPass = pass == Pass::Lit || pass == Pass::Terrain || pass == Pass::Sky;
    DebugPrograms::Variants* variants = windowPass ? variantsFor(frame, scene) : nullptr;
    // In the overdraw view each fragment is added to what the pixel holds: three fragments of
    // 1/255 leave 3/255, a count of 3 in an 8-bit channel. The other debug views replace the
    // pixel, so blending is off. The final picture leaves the blend state alone here.
    if (windowPass && frame.debug.view != DebugView::Final) {
        if (frame.debug.view == DebugView::Overdraw) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
        } else {
            glDisable(GL_BLEND);
        }
    }
    switch (pass) {
    case Pass::DirectionalShadow:
        directionalShadow.draw(frame, casters.redraw, objects, renderer);
        break;
    case Pass::PointShadow:
        pointShadow.draw(frame, casters.redraw.cube(), objects, renderer);
        break;
    case Pass::Lit:
        if (variants)
            lit.draw(frame, objects, renderer, {variants->litWithCut, variants->litWithoutCut},
                {variants->pbrWithCut, variants->pbrWithoutCut});
        else
            lit.draw(frame, objects, renderer);
        break;
    case Pass::Terrain:
        if (variants)
            terrain.draw(frame, scene.terrain, variants->terrain);
        else
            terrain.draw(frame, scene.terrain);
        break;
    case Pass::Sky:
        if (variants)
            sky.draw(frame, scene.skybox, variants->sky);
        else
            sky.draw(frame, scene.skybox);
        // Opened models' BLEND meshes go over every opaque thing the window holds, sky included.
        if (variants)
            lit.drawBlended(frame, renderer, variants->pbrWithoutCut);
        else
            lit.drawBlended(frame, renderer);
        break;
    }
}

void FrameRenderer::finishFrame(const FrameContext& frame)
{
    // The window holds raw counts until the resolve turns them into ramp colours. The overlays
    // come after it, so their lines are neither counted nor recoloured.
    if (frame.debug.view == DebugView::Overdraw)
        overdrawResolve.resolve(frame.width, frame.height);
    else if (frame.debug.view != DebugView::Final)
        glDisable(GL_BLEND);
    overlays.draw(frame, casters);
}

// The lit figure already includes the blended meshes, although they are drawn during Pass::Sky.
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

void FrameRenderer::render(const FrameScene& scene, int width, int height, const RenderSwitches& switches,
    PassProfiler* profiler, const DebugChoice& debug, const TechniqueSettings& techniques)
{
    if (!maps)
        return;
    const FrameContext frame = beginFrame(scene, width, height, switches, debug, techniques);
    // The order matters: the shadow maps are filled before the lit pass samples them, and the lit
    // pass clears the window, so the terrain and the sky must follow it.
    for (Pass pass : {Pass::DirectionalShadow, Pass::PointShadow, Pass::Lit, Pass::Terrain, Pass::Sky}) {
        if (profiler)
            profiler->begin(pass);
        runPass(pass, frame, scene);
        if (profiler)
            profiler->end(pass, drawsOf(pass));
        // Read between passes, while the window still holds counts; finishFrame replaces them with
        // colours.
        if (overdrawTally && frame.debug.view == DebugView::Overdraw)
            overdrawTally->afterPass(pass, frame.width, frame.height);
    }
    finishFrame(frame);
}
