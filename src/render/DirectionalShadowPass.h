#pragma once

#include "gpu/Shader.h"
#include "render/PassState.h"

#include <vector>

class Renderer;
class ShadowMaps;
struct FrameContext;
struct SceneObject;
namespace shadow {
class ShadowRedraw;
}

// The sun's depth map: the regions that changed are cleared and every caster that reaches
// them is drawn into them, both faces of every triangle, as lines when the frame is drawn in
// wireframe.
class DirectionalShadowPass {
public:
    DirectionalShadowPass();

    // Draws into the sun's map of these maps from now on.
    void target(const ShadowMaps& maps);
    void draw(const FrameContext& frame, const shadow::ShadowRedraw& redraw, const std::vector<SceneObject>& objects,
        Renderer& renderer);

    Shader program;
    PassState state;
    // Draw calls of its last run.
    unsigned draws = 0;

private:
    const ShadowMaps* maps = nullptr;
};
