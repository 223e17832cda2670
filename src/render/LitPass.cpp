#include "render/LitPass.h"

#include "gpu/Bindings.h"
#include "model/Mesh.h"
#include "model/SceneObject.h"
#include "render/FrameContext.h"
#include "render/ObjectUniforms.h"
#include "render/Renderer.h"
#include "render/ViewCulling.h"

#include <GL/glew.h>

LitPass::LitPass()
{
    state.culling = Culling::Off;
    state.clearColour = true;
    state.clearDepth = true;
    state.clearColourValue = glm::vec4(clearGrey, clearGrey, clearGrey, 1.0f);
}

void LitPass::draw(const FrameContext& frame, const std::vector<SceneObject>& objects, Renderer& renderer)
{
    drawWith(frame, objects, renderer, program, opaqueProgram);
}

void LitPass::draw(const FrameContext& frame, const std::vector<SceneObject>& objects, Renderer& renderer,
    Shader& withCut, Shader& withoutCut)
{
    const glm::vec4 background = state.clearColourValue;
    if (frame.debug.view == DebugView::Overdraw)
        state.clearColourValue = glm::vec4(0.0f);
    drawWith(frame, objects, renderer, withCut, withoutCut);
    state.clearColourValue = background;
}

void LitPass::drawWith(const FrameContext& frame, const std::vector<SceneObject>& objects, Renderer& renderer,
    Shader& withCut, Shader& withoutCut)
{
    applyWindowPassState(state, frame.width, frame.height, frame.switches.wireframe);
    glActiveTexture(GL_TEXTURE0 + bindings::directionalShadowUnit);
    glBindTexture(GL_TEXTURE_2D, frame.directionalShadowMap);
    glActiveTexture(GL_TEXTURE0 + bindings::pointShadowUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, frame.pointShadowMap);

    planLitDraws(objects, frame.eye, plan);
    culling::cullLitDraws(plan, frame.viewProjection);
    drawList(withoutCut, plan.opaque, frame, renderer);
    drawList(withCut, plan.alphaTested, frame, renderer);
    draws = static_cast<unsigned>(plan.opaque.size() + plan.alphaTested.size());
}

// The frame's uniforms once per program, an object's own when the next draw is another
// object's, then each mesh.
void LitPass::drawList(Shader& shader, const std::vector<LitDraw>& draws, const FrameContext& frame, Renderer& renderer)
{
    if (draws.empty())
        return;
    shader.use();
    renderer.setFrameUniforms(shader, frame.viewProjection, frame.eye, frame.lightSpaceMatrix, frame.switches);
    const SceneObject* current = nullptr;
    // A skin too large for the program's bone array is drawn with its bone-buffer variant.
    Shader* active = &shader;
    for (const LitDraw& draw : draws) {
        Shader& wanted = renderer.programFor(shader, *draw.object);
        if (&wanted != active) {
            active = &wanted;
            active->use();
            renderer.setFrameUniforms(*active, frame.viewProjection, frame.eye, frame.lightSpaceMatrix, frame.switches);
            current = nullptr;
        }
        if (draw.object != current) {
            current = draw.object;
            setObjectUniforms(renderer, *active, *current);
        }
        draw.mesh->draw(*active);
    }
}
