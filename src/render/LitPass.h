#pragma once

#include "gpu/Shader.h"
#include "render/LitDrawOrder.h"
#include "render/PassState.h"
#include "render/PbrDrawOrder.h"

#include <vector>

class Renderer;
struct FrameContext;
struct SceneObject;

// The first pass into the window: it clears it (the frame's one clear of the window), puts
// both shadow maps on their units (11 left active) and draws every object lit. The town's meshes
// are drawn with the lighting program, both faces: those the alpha cut cannot touch first,
// nearest first, with the program built without its cut, so the driver tests depth before
// shading them; the others follow with the cut. Then the opened models with their own program:
// OPAQUE, MASK, and last BLEND, farthest first, blended straight (not premultiplied) over what
// is drawn, writing no depth. A material that is not double-sided has its back faces culled.
class LitPass {
public:
    // The window's background where nothing is drawn.
    static constexpr float clearGrey = 0.1f;

    // One kind of object's two programs: with the alpha cut and without.
    struct Programs {
        Shader& withCut;
        Shader& withoutCut;
    };

    LitPass();

    void draw(const FrameContext& frame, const std::vector<SceneObject>& objects, Renderer& renderer);
    // The same with a debug view's variants of the programs; the overdraw view counts from a
    // window cleared to black. Without the opened models' variants they get their own programs.
    void draw(const FrameContext& frame, const std::vector<SceneObject>& objects, Renderer& renderer,
        Shader& withCut, Shader& withoutCut);
    void draw(const FrameContext& frame, const std::vector<SceneObject>& objects, Renderer& renderer,
        Programs town, Programs opened);

    // The lighting program, with its alpha cut.
    Shader program;
    // The same program built with NO_ALPHA_CUT; it gets the same light uniforms.
    Shader opaqueProgram;
    // The opened models' program (MASK cuts) and its variant without the cut, built the first
    // time an opened model is drawn (the town alone never pays for them), taking the lighting
    // program's uniform values (its lights) then.
    Shader pbrProgram;
    Shader pbrOpaqueProgram;
    void buildPbrProgramsOnce();
    // The window's size and polygon mode are the frame's; the rest stays as made.
    PassState state;
    // Draw calls of its last run.
    unsigned draws = 0;

private:
    void drawWith(const FrameContext& frame, const std::vector<SceneObject>& objects, Renderer& renderer,
        Programs town, Programs opened);
    void drawList(Shader& shader, const std::vector<LitDraw>& draws, const FrameContext& frame, Renderer& renderer,
        bool physicallyBased);
    void drawBlended(Shader& shader, const FrameContext& frame, Renderer& renderer);

    LitDrawPlan plan;
    PbrDrawPlan pbrPlan;
};
