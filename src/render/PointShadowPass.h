#pragma once

#include "gpu/Shader.h"
#include "render/PassState.h"

#include <vector>

class Renderer;
class ShadowMaps;
struct FrameContext;
struct SceneObject;
namespace shadow {
struct MapRedraw;
}

// The lamp's depth cube: each face keeps what it holds unless a caster that moved reached it
// last frame or reaches it now, and a face that changed is redrawn only within its region, by
// the scissor of the viewport index that the geometry stage gives each face. Front faces are
// culled: the cube stores the depth of back faces. Triangles are drawn as lines when the frame
// is drawn in wireframe. The pass ends the shadow passes: it hands the window back, cleared,
// with both maps on their units.
class PointShadowPass {
public:
    PointShadowPass();

    // Draws into the lamp's cube of these maps from now on.
    void target(const ShadowMaps& maps);
    void draw(const FrameContext& frame, const shadow::MapRedraw& plan, const std::vector<SceneObject>& objects,
        Renderer& renderer);

    Shader program;
    PassState state;
    // Draw calls of its last run.
    unsigned draws = 0;

private:
    void drawCasters(const FrameContext& frame, const shadow::MapRedraw& plan, const std::vector<SceneObject>& objects,
        Renderer& renderer);

    const ShadowMaps* maps = nullptr;
};
