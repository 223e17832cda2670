/*
 * Sets the GL state of a pass in full, so that it rests on nothing set before, and builds the
 * state that belongs to the window.
 */
#include "scene/PassState.h"

#include <GL/glew.h>

#include <algorithm>

void applyPassState(const PassState& state)
{
    glBindFramebuffer(GL_FRAMEBUFFER, state.framebuffer);
    // GL rejects a negative size and would keep the old viewport.
    glViewport(0, 0, std::max(state.viewportWidth, 0), std::max(state.viewportHeight, 0));
    switch (state.culling) {
    case Culling::Off:
        glCullFace(GL_BACK);
        glDisable(GL_CULL_FACE);
        break;
    case Culling::BackFaces:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    case Culling::FrontFaces:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Depth writes matter for clearing as well: glClear leaves the depth buffer alone while the
    // mask is off.
    glDepthMask(GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, state.lines ? GL_LINE : GL_FILL);
    // Only the test is switched here; a pass that asks for it sets the rectangle itself with
    // glScissor.
    if (state.scissor)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
}

PassState windowState(int width, int height, bool wireframe)
{
    PassState state;
    state.framebuffer = 0;
    state.viewportWidth = width;
    state.viewportHeight = height;
    state.culling = Culling::BackFaces;
    state.lines = wireframe;
    return state;
}
