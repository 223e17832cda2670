/*
 * Turns a PassState into GL calls, writing both the on and the off case of each switch so that
 * nothing carries over from the previous pass. The clear comes last, under the state just set.
 */
#include "render/PassState.h"

#include <GL/glew.h>

#include <algorithm>

void applyPassState(const PassState& state)
{
    glBindFramebuffer(GL_FRAMEBUFFER, state.framebuffer);
    // A negative size would make glViewport fail and keep the old viewport, so it becomes 0.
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
    glDepthFunc(state.depthFunction == DepthFunction::LessOrEqual ? GL_LEQUAL : GL_LESS);
    glDepthMask(state.depthWrites ? GL_TRUE : GL_FALSE);
    glPolygonMode(GL_FRONT_AND_BACK, state.lines ? GL_LINE : GL_FILL);
    if (state.scissor)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);

    GLbitfield clear = 0;
    if (state.clearColour) {
        const glm::vec4& c = state.clearColourValue;
        glClearColor(c.r, c.g, c.b, c.a);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (state.clearDepth)
        clear |= GL_DEPTH_BUFFER_BIT;
    // glClear obeys the scissor box and the depth mask: with depthWrites false, a depth clear
    // changes nothing.
    if (clear != 0)
        glClear(clear);
}

void applyWindowPassState(PassState& state, int width, int height, bool wireframe)
{
    state.viewportWidth = width;
    state.viewportHeight = height;
    state.lines = wireframe;
    applyPassState(state);
}
