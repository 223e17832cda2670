#pragma once

// The GL state a pass draws with. Each pass sets its own at its start and hands the window's
// back at its end, so no pass depends on what the one before it left behind.
enum class Culling { Off, BackFaces, FrontFaces };

struct PassState {
    unsigned framebuffer = 0;
    int viewportWidth = 0;
    int viewportHeight = 0;
    Culling culling = Culling::Off;
    // Polygons as lines (the wireframe switch) or filled.
    bool lines = false;
    // The shadow passes limit their clears and draws to the regions that changed.
    bool scissor = false;
};

// Binds the framebuffer, sets the viewport (every viewport index), face culling, polygon
// mode and the scissor test, and depth testing on with GL_LESS and depth writes. A pass
// without culling leaves the cull mode at GL_BACK.
void applyPassState(const PassState& state);

// What the window passes draw with and what every pass hands back: the window, its size,
// back faces culled, polygons as the wireframe switch says, no scissor.
PassState windowState(int width, int height, bool wireframe);
