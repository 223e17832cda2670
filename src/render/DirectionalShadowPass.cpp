#include "render/DirectionalShadowPass.h"

#include "model/Model.h"
#include "render/ObjectUniforms.h"
#include "render/Renderer.h"
#include "render/FrameContext.h"
#include "render/ShadowMaps.h"
#include "render/ShadowRedraw.h"
#include "model/SceneObject.h"

#include <GL/glew.h>

DirectionalShadowPass::DirectionalShadowPass()
{
    state.culling = Culling::Off;
    state.scissor = true;
}

void DirectionalShadowPass::target(const ShadowMaps& maps)
{
    state.framebuffer = maps.depthMapFBO;
    state.viewportWidth = maps.shadowWidth;
    state.viewportHeight = maps.shadowHeight;
    this->maps = &maps;
}

void DirectionalShadowPass::draw(const FrameContext& frame, const shadow::ShadowRedraw& redraw,
    const std::vector<SceneObject>& objects, Renderer& renderer)
{
    draws = 0;
    const shadow::MapRedraw& plan = redraw.directional();
    // No map yet, or nothing in it changed.
    if (!maps || state.framebuffer == 0 || !plan.anything())
        return;
    state.lines = frame.switches.wireframe;
    // The maps may have been resized since they were aimed at.
    state.viewportWidth = maps->shadowWidth;
    state.viewportHeight = maps->shadowHeight;
    applyPassState(state);
    maps->beginDirectionalPass(plan);

    const auto scissorTo = [](const shadow::TexelRect& rect) {
        glScissor(rect.x0, rect.y0, rect.width(), rect.height());
    };
    program.use();
    program.setMat4("lightSpaceMatrix", frame.lightSpaceMatrix);
    for (size_t index : plan.casters) {
        if (index >= objects.size())
            continue;
        const SceneObject& object = objects[index];
        // A skin too large for the program's bone array is drawn with its bone-buffer variant.
        Shader& shader = renderer.programFor(program, object);
        if (&shader != &program) {
            shader.use();
            shader.setMat4("lightSpaceMatrix", frame.lightSpaceMatrix);
        }
        setObjectUniforms(renderer, shader, object);
        // One draw per region it reaches, each held to its region.
        for (const shadow::TexelRect& region : plan.regions) {
            if (!plan.whole && !shadow::overlaps(redraw.directionalRect(index), region))
                continue;
            scissorTo(region);
            draws += object.model->drawTriangles(shader);
        }
        if (&shader != &program)
            program.use();
    }
}
