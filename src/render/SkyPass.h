#pragma once

#include "gpu/Shader.h"
#include "render/PassState.h"

class Skybox;
struct FrameContext;

// The sky, last into the window: drawn at the far plane where nothing else was (GL_LEQUAL),
// writing no depth, back faces culled (the cube's inside faces are its front faces). It ends
// with GL_LESS and depth writes on again.
class SkyPass {
public:
    SkyPass();

    // Does nothing without a sky.
    void draw(const FrameContext& frame, Skybox* skybox);
    // The same with another program built from the sky's files (a debug view's).
    void draw(const FrameContext& frame, Skybox* skybox, Shader& shader);

    Shader program;
    PassState state;
    // Draw calls of its last run.
    unsigned draws = 0;
};
