#include "render/SkyPass.h"

#include "environment/Skybox.h"
#include "render/FrameContext.h"

SkyPass::SkyPass()
{
    state.culling = Culling::BackFaces;
    state.depthFunction = DepthFunction::LessOrEqual;
    state.depthWrites = false;
}

void SkyPass::draw(const FrameContext& frame, Skybox* skybox)
{
    if (!skybox)
        return;
    state.viewportWidth = frame.width;
    state.viewportHeight = frame.height;
    state.lines = frame.switches.wireframe;
    applyPassState(state);
    skybox->draw(program, frame.view, frame.projection);
}
