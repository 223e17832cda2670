#pragma once

#include <glm/glm.hpp>

// The GL state a pass draws with. Every pass sets the whole of it at its start, so no pass
// depends on what the one before it left behind. A few passes also leave state for what comes
// after them: the point shadow pass hands the window back, the terrain pass turns culling on
// and the sky pass restores GL_LESS with depth writes.
enum class Culling { Off, BackFaces, FrontFaces };

enum class DepthFunction { Less, LessOrEqual };

struct PassState {
    unsigned framebuffer = 0;
    int viewportWidth = 0;
    int viewportHeight = 0;
    Culling culling = Culling::Off;
    // Polygons as lines (the wireframe switch) or filled.
    bool lines = false;
    // The shadow passes limit their clears and draws to the regions that changed.
    bool scissor = false;
    DepthFunction depthFunction = DepthFunction::Less;
    bool depthWrites = true;
    // What the pass clears once its state is set, and to what.
    bool clearColour = false;
    bool clearDepth = false;
    glm::vec4 clearColourValue {0.0f, 0.0f, 0.0f, 1.0f};
};

// Binds the framebuffer, sets the viewport (every viewport index), face culling, polygon
// mode, the scissor test, depth testing on with the state's function and writes, then clears
// what the state names. A pass without culling leaves the cull mode at GL_BACK.
void applyPassState(const PassState& state);

// For a pass into the window: takes the frame's window size and polygon mode into the pass's
// state, then applies it.
void applyWindowPassState(PassState& state, int width, int height, bool wireframe);
