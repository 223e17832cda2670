#pragma once

#include "gpu/Shader.h"
#include "render/PassState.h"

#include <vector>

class Renderer;
struct FrameContext;
struct SceneObject;

// The first pass into the window: it clears it (the frame's one clear of the window), puts
// both shadow maps on their units (11 left active) and draws every object lit, both faces.
class LitPass {
public:
    // The window's background where nothing is drawn.
    static constexpr float clearGrey = 0.1f;

    LitPass();

    void draw(const FrameContext& frame, const std::vector<SceneObject>& objects, Renderer& renderer);

    Shader program;
    // The window's size and polygon mode are the frame's; the rest stays as made.
    PassState state;
};
