/*
 * Draws the lamp's shadow casters into its layered depth cube, touching just what a redraw plan
 * asks for. The target method aims the pass and must come after the maps have their framebuffer;
 * draw then takes the current size, has the faces cleared, limits each to its region and draws the
 * planned objects. An aimed draw ends by handing the window back, whether or not there was a
 * caster to draw.
 */
#include "render/PointShadowPass.h"

#include "gpu/Bindings.h"
#include "model/Model.h"
#include "render/ObjectUniforms.h"
#include "render/Renderer.h"
#include "render/FrameContext.h"
#include "render/ShadowMaps.h"
#include "render/ShadowRedraw.h"
#include "model/SceneObject.h"

#include <GL/glew.h>

namespace {

const char* const shadowMatrixNames[bindings::cubeFaceCount] = {"shadowMatrices[0]", "shadowMatrices[1]",
    "shadowMatrices[2]", "shadowMatrices[3]", "shadowMatrices[4]", "shadowMatrices[5]"};

} // namespace

PointShadowPass::PointShadowPass()
{
    state.culling = Culling::FrontFaces;
    state.scissor = true;
}

void PointShadowPass::target(const ShadowMaps& maps)
{
    state.framebuffer = maps.depthCubeMapFBO;
    state.viewportWidth = maps.pointShadowSize;
    state.viewportHeight = maps.pointShadowSize;
    // Just the address is kept, so the maps must outlive the pass. The framebuffer name is copied,
    // and while it is 0 nothing is drawn.
    this->maps = &maps;
}

void PointShadowPass::draw(const FrameContext& frame, const shadow::MapRedraw& plan,
    const std::vector<SceneObject>& objects, Renderer& renderer)
{
    draws = 0;
    if (!maps || state.framebuffer == 0)
        return;
    if (plan.anything())
        drawCasters(frame, plan, objects, renderer);
    // Runs for an empty plan too: the cube keeps its texels, but the window still has to be bound
    // and cleared.
    maps->endShadowPasses(frame.width, frame.height);
}

void PointShadowPass::drawCasters(const FrameContext& frame, const shadow::MapRedraw& plan,
    const std::vector<SceneObject>& objects, Renderer& renderer)
{
    state.lines = frame.switches.wireframe;
    // The maps may have been resized since they were aimed at.
    state.viewportWidth = maps->pointShadowSize;
    state.viewportHeight = maps->pointShadowSize;
    applyPassState(state);
    maps->beginPointPass(plan);
    // A whole plan has its boxes already, since the glScissor in beginPointPass sets those of all
    // viewports. Otherwise face i takes box i, so no triangle reaches texels outside the region
    // just cleared.
    if (!plan.whole) {
        for (size_t face = 0; face < plan.regions.size(); ++face) {
            const shadow::TexelRect& region = plan.regions[face];
            glScissorIndexed(static_cast<GLuint>(face), region.x0, region.y0, region.width(), region.height());
        }
    }

    const auto setPassUniforms = [&frame](Shader& shader) {
        shader.setVec3("lightPos", frame.lampPosition);
        shader.setFloat("farPlane", bindings::pointShadowFarPlane);
        for (size_t face = 0; face < frame.shadowTransformCount; ++face)
            shader.setMat4(shadowMatrixNames[face], frame.shadowTransforms[face]);
    };
    program.use();
    setPassUniforms(program);
    for (size_t index : plan.casters) {
        if (index >= objects.size())
            continue;
        const SceneObject& object = objects[index];
        // A skin too large for the program's bone array is drawn with its bone-buffer variant.
        Shader& shader = renderer.programFor(program, object);
        // Uniform values belong to one program object, so a variant needs the pass's set as well.
        if (&shader != &program) {
            shader.use();
            setPassUniforms(shader);
        }
        setObjectUniforms(renderer, shader, object);
        draws += object.model->drawTriangles(shader);
        if (&shader != &program)
            program.use();
    }
}
