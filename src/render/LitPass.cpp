#include "render/LitPass.h"

#include "animation/Animator.h"
#include "gpu/Bindings.h"
#include "render/FrameContext.h"
#include "render/Renderer.h"
#include "model/SceneObject.h"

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
    state.viewportWidth = frame.width;
    state.viewportHeight = frame.height;
    state.lines = frame.switches.wireframe;
    applyPassState(state);
    glActiveTexture(GL_TEXTURE0 + bindings::directionalShadowUnit);
    glBindTexture(GL_TEXTURE_2D, frame.directionalShadowMap);
    glActiveTexture(GL_TEXTURE0 + bindings::pointShadowUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, frame.pointShadowMap);

    for (const SceneObject& object : objects) {
        if (object.animated && object.animator)
            renderer.uploadBoneMatrices(program, object.animator->finalBoneMatrices);
        renderer.drawLitObject(object.model, program, object.modelMatrix, frame.eye, frame.viewProjection,
            frame.lightSpaceMatrix, object.animated, frame.switches);
    }
}
