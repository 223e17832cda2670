#pragma once

#include "gpu/Shader.h"
#include "render/PassState.h"

class Skybox;
struct FrameContext;

// The sky, last into the window: drawn at the far plane where nothing else was (GL_LEQUAL),
// writing no depth, back faces culled (the cube's inside faces are its front faces).
class SkyPass {
public:
    SkyPass();

    // Does nothing without a sky.
    void draw(const FrameContext& frame, Skybox* skybox);

    Shader program;
    PassState state;
    // Draw calls of its last run.
    unsigned draws = 0;
};
