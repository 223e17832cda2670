#include "render/SkyPass.h"

#include "environment/Skybox.h"
#include "render/FrameContext.h"

#include <GL/glew.h>

SkyPass::SkyPass()
{
    state.culling = Culling::BackFaces;
    state.depthFunction = DepthFunction::LessOrEqual;
    state.depthWrites = false;
}

void SkyPass::draw(const FrameContext& frame, Skybox* skybox) { draw(frame, skybox, program); }

void SkyPass::draw(const FrameContext& frame, Skybox* skybox, Shader& shader)
{
    draws = 0;
    if (!skybox)
        return;
    applyWindowPassState(state, frame.width, frame.height, frame.switches.wireframe);
    skybox->draw(shader, frame.view, frame.projection);
    // What the rest of the frame and the next frame's shadow clears draw with.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    draws = 1;
}
