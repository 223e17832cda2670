#pragma once

#include "gpu/Shader.h"
#include "render/LitDrawOrder.h"
#include "render/PassState.h"

#include <vector>

class Renderer;
struct FrameContext;
struct SceneObject;

// The first pass into the window: it clears it (the frame's one clear of the window), puts
// both shadow maps on their units (11 left active) and draws every object lit, both faces.
// Meshes that the alpha cut cannot touch are drawn first, nearest first, with the lighting
// program built without its cut, so the driver tests depth before shading them; the others
// follow with the cut.
class LitPass {
public:
    // The window's background where nothing is drawn.
    static constexpr float clearGrey = 0.1f;

    LitPass();

    void draw(const FrameContext& frame, const std::vector<SceneObject>& objects, Renderer& renderer);
    // The same with a debug view's variants of the two programs; the overdraw view counts from
    // a window cleared to black.
    void draw(const FrameContext& frame, const std::vector<SceneObject>& objects, Renderer& renderer,
        Shader& withCut, Shader& withoutCut);

    // The lighting program, with its alpha cut.
    Shader program;
    // The same program built with NO_ALPHA_CUT; it gets the same light uniforms.
    Shader opaqueProgram;
    // The window's size and polygon mode are the frame's; the rest stays as made.
    PassState state;
    // Draw calls of its last run.
    unsigned draws = 0;

private:
    void drawWith(const FrameContext& frame, const std::vector<SceneObject>& objects, Renderer& renderer,
        Shader& withCut, Shader& withoutCut);
    void drawList(Shader& shader, const std::vector<LitDraw>& draws, const FrameContext& frame, Renderer& renderer);

    LitDrawPlan plan;
};
