/*
 * Draws the objects mesh by mesh, town objects with the lighting programs and models opened from
 * files with physically based ones. A draw clears the window, binds the shadow maps, plans and
 * culls the lists, and sends the opaque and alpha-cut ones through drawList. Blended meshes are
 * only planned there: they wait in pbrPlan until drawBlended, so draw must run first in each
 * frame.
 */
#include "render/LitPass.h"

#include "gpu/Bindings.h"
#include "gpu/UniformCopy.h"
#include "model/Mesh.h"
#include "model/SceneObject.h"
#include "render/FrameContext.h"
#include "render/ObjectUniforms.h"
#include "render/PbrMaterialUniforms.h"
#include "render/PbrPrograms.h"
#include "render/Renderer.h"
#include "render/TechniqueUniforms.h"
#include "render/ViewCulling.h"

#include <GL/glew.h>

namespace {

const std::string toneMapping = "toneMapping";

} // namespace

// Culling starts off for both states; drawList turns it on for the opened meshes whose material is
// single-sided. Only the first state clears, as the blended meshes go over a finished window.
LitPass::LitPass()
{
    state.culling = Culling::Off;
    state.clearColour = true;
    state.clearDepth = true;
    state.clearColourValue = glm::vec4(clearGrey, clearGrey, clearGrey, 1.0f);
    blendState.culling = Culling::Off;
}

void LitPass::draw(const FrameContext& frame, const std::vector<SceneObject>& objects, Renderer& renderer)
{
    drawWith(frame, objects, renderer, {program, opaqueProgram}, {pbrProgram, pbrOpaqueProgram});
}

// Replaces the town's programs only; opened models keep the pass's own.
void LitPass::draw(const FrameContext& frame, const std::vector<SceneObject>& objects, Renderer& renderer,
    Shader& withCut, Shader& withoutCut)
{
    draw(frame, objects, renderer, {withCut, withoutCut}, {pbrProgram, pbrOpaqueProgram});
}

void LitPass::draw(const FrameContext& frame, const std::vector<SceneObject>& objects, Renderer& renderer,
    Programs town, Programs opened)
{
    // The overdraw view counts by adding to the window, so it must start from zero: the usual grey
    // would be added to every count. The grey is put back afterwards for later frames in other
    // views.
    const glm::vec4 background = state.clearColourValue;
    if (frame.debug.view == DebugView::Overdraw)
        state.clearColourValue = glm::vec4(0.0f);
    drawWith(frame, objects, renderer, town, opened);
    state.clearColourValue = background;
}

void LitPass::drawWith(const FrameContext& frame, const std::vector<SceneObject>& objects, Renderer& renderer,
    Programs town, Programs opened)
{
    applyWindowPassState(state, frame.width, frame.height, frame.switches.wireframe);
    glActiveTexture(GL_TEXTURE0 + bindings::directionalShadowUnit);
    glBindTexture(GL_TEXTURE_2D, frame.directionalShadowMap);
    glActiveTexture(GL_TEXTURE0 + bindings::pointShadowUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, frame.pointShadowMap);

    planLitDraws(objects, frame.eye, plan);
    culling::cullLitDraws(plan, frame.viewProjection);
    drawList(town.withoutCut, plan.opaque, frame, renderer, false);
    drawList(town.withCut, plan.alphaTested, frame, renderer, false);
    planPbrDraws(objects, frame.eye, pbrPlan);
    for (std::vector<LitDraw>* list : {&pbrPlan.opaque, &pbrPlan.masked, &pbrPlan.blended})
        culling::cullDraws(*list, frame.viewProjection);
    // Comparing addresses tells whether the caller passed the pass's own programs; variants come
    // already built. The test follows the culling, so nothing is compiled until an opened mesh is
    // in view.
    if (&opened.withCut == &pbrProgram && !(pbrPlan.opaque.empty() && pbrPlan.masked.empty() && pbrPlan.blended.empty()))
        buildPbrProgramsOnce();
    drawList(opened.withoutCut, pbrPlan.opaque, frame, renderer, true);
    drawList(opened.withCut, pbrPlan.masked, frame, renderer, true);
    // The blended meshes are drawn by drawBlended once the window's other passes are done.
    draws = static_cast<unsigned>(plan.opaque.size() + plan.alphaTested.size() + pbrPlan.opaque.size()
        + pbrPlan.masked.size() + pbrPlan.blended.size());
}

// skyLight is read only when the build happens; once the id is set, a later change to it has no
// effect here.
void LitPass::buildPbrProgramsOnce()
{
    if (pbrProgram.id != 0)
        return;
    buildPbrPrograms(pbrProgram, pbrOpaqueProgram, std::string(), skyLight);
    // The lights, samplers and shadow settings are the town's lighting program's, by the same names.
    copyUniformValues(program.id, pbrProgram.id);
    copyUniformValues(opaqueProgram.id, pbrOpaqueProgram.id);
    // Records that the new programs hold the same technique values as the ones they were copied
    // from.
    if (techniqueUniforms) {
        techniqueUniforms->copied(pbrProgram, program);
        techniqueUniforms->copied(pbrOpaqueProgram, opaqueProgram);
    }
}

void LitPass::drawBlended(const FrameContext& frame, Renderer& renderer) { drawBlended(frame, renderer, pbrOpaqueProgram); }

// After everything opaque: blended over it, farthest first, testing depth but writing none. The
// debug views draw these meshes as they draw the rest (the overdraw view keeps its count).
void LitPass::drawBlended(const FrameContext& frame, Renderer& renderer, Shader& shader)
{
    if (pbrPlan.blended.empty())
        return;
    // Usually draw has built these already and this returns at once; it matters when the list was
    // planned by a draw that used other programs.
    if (&shader == &pbrOpaqueProgram)
        buildPbrProgramsOnce();
    // The state and the shadow textures are set again because other passes have drawn since the
    // lit one.
    applyWindowPassState(blendState, frame.width, frame.height, frame.switches.wireframe);
    glActiveTexture(GL_TEXTURE0 + bindings::directionalShadowUnit);
    glBindTexture(GL_TEXTURE_2D, frame.directionalShadowMap);
    glActiveTexture(GL_TEXTURE0 + bindings::pointShadowUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, frame.pointShadowMap);
    const bool blendHere = frame.debug.view == DebugView::Final;
    // Views that show plain colours write depth, so the nearest surface wins. The final picture
    // and the overdraw count do not, so one blended mesh cannot hide another.
    const bool keepsDepth = frame.debug.view != DebugView::Final && frame.debug.view != DebugView::Overdraw;
    if (blendHere) {
        glEnable(GL_BLEND);
        // With a source alpha of 0.25 the colour is a quarter mesh and three quarters window.
        // Alpha has its own factors: over an opaque window it gives 0.25 + 0.75 = 1, so the window
        // stays opaque.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (!keepsDepth)
        glDepthMask(GL_FALSE);
    drawList(shader, pbrPlan.blended, frame, renderer, true);
    // Drawn once for the lit pass that planned them.
    pbrPlan.blended.clear();
    // Clearing depth obeys this mask, so it must be on again before the next frame's clear.
    glDepthMask(GL_TRUE);
    if (blendHere)
        glDisable(GL_BLEND);
}

// The frame's uniforms once per program, an object's own when the next draw is another
// object's, then each mesh.
void LitPass::drawList(
    Shader& shader, const std::vector<LitDraw>& draws, const FrameContext& frame, Renderer& renderer, bool physicallyBased)
{
    if (draws.empty())
        return;
    // Uniforms belong to a program, so this runs again at each switch to another one.
    const auto frameUniforms = [&](Shader& program) {
        renderer.setFrameUniforms(program, frame.viewProjection, frame.eye, frame.lightSpaceMatrix, frame.switches);
        if (physicallyBased)
            program.setInt(toneMapping, frame.debug.toneMapping ? 1 : 0);
    };
    shader.use();
    frameUniforms(shader);
    if (techniqueUniforms)
        techniqueUniforms->bring(shader, frame.techniques);
    const SceneObject* current = nullptr;
    // A skin too large for the program's bone array is drawn with its bone-buffer variant.
    Shader* active = &shader;
    // Follows the GL culling state, which the pass state has just set to off.
    bool culling = false;
    for (const LitDraw& draw : draws) {
        Shader& wanted = renderer.programFor(shader, *draw.object);
        if (&wanted != active) {
            active = &wanted;
            active->use();
            frameUniforms(*active);
            // A bone-buffer variant takes its technique values by way of the shader it stands in
            // for; going back to that shader uses the plain call.
            if (techniqueUniforms && active != &shader)
                techniqueUniforms->bringCopy(*active, shader, frame.techniques);
            else if (techniqueUniforms)
                techniqueUniforms->bring(*active, frame.techniques);
            // Makes the object's uniforms go into the newly active program as well.
            current = nullptr;
        }
        // Lists sorted by distance can interleave objects: meshes of A, B, A set the uniforms
        // three times, A, A, B only twice. For the winding below, a scale of (-1, 1, 1) has
        // determinant -1 and counts as mirrored, while (-1, -1, 1) has 1 and does not.
        if (draw.object != current) {
            current = draw.object;
            setObjectUniforms(renderer, *active, *current);
            // A mirroring placement turns the winding: its front faces are clockwise.
            if (physicallyBased)
                glFrontFace(glm::determinant(glm::mat3(current->modelMatrix)) < 0.0f ? GL_CW : GL_CCW);
        }
        if (physicallyBased) {
            setPbrMaterialUniforms(*active, *draw.mesh);
            const bool cull = !draw.mesh->material.doubleSided;
            // GL is called only on a change, so a run of single-sided meshes enables culling once.
            if (cull != culling) {
                culling = cull;
                if (cull) {
                    glCullFace(GL_BACK);
                    glEnable(GL_CULL_FACE);
                } else {
                    glDisable(GL_CULL_FACE);
                }
            }
        }
        draw.mesh->draw(*active);
    }
    // The last mesh may have left culling on or the winding reversed; both go back to what the
    // next list expects.
    if (culling)
        glDisable(GL_CULL_FACE);
    if (physicallyBased)
        glFrontFace(GL_CCW);
}
