#pragma once

#include "gpu/Shader.h"
#include "render/OverlayLines.h"

class ShadowCasters;
struct FrameContext;

// Lines over the finished frame: the sun's light box and the lamp's reach, the objects' shadow
// bounds. Drawn last, without depth testing so that nothing hides them; runs, and makes its
// program and buffers, only while an overlay is on.
class OverlayPass {
public:
    OverlayPass() = default;
    ~OverlayPass();
    OverlayPass(const OverlayPass&) = delete;
    OverlayPass& operator=(const OverlayPass&) = delete;

    // The lines the frame's overlays ask for, in world space.
    static void gather(const FrameContext& frame, const ShadowCasters& casters, OverlayLines& lines);
    // Gathers and draws them into the window; does nothing when no overlay of the frame is on.
    void draw(const FrameContext& frame, const ShadowCasters& casters);

    Shader program;

private:
    OverlayLines lines;
    unsigned vertexArray = 0;
    unsigned buffer = 0;
    size_t bufferVertices = 0;
};
