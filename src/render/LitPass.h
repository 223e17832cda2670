#pragma once

#include "gpu/Shader.h"
#include "render/LitDrawOrder.h"
#include "render/PassState.h"
#include "render/PbrDrawOrder.h"

#include <vector>

class Renderer;
class TechniqueUniforms;
struct FrameContext;
struct SceneObject;

// The first pass into the window: it clears it (the frame's one clear of the window), puts
// both shadow maps on their units (11 left active) and draws every object lit. The town's meshes
// are drawn with the lighting program, both faces: those the alpha cut cannot touch first,
// nearest first, with the program built without its cut, so the driver tests depth before
// shading them; the others follow with the cut. Then the opened models with their own program,
// OPAQUE then MASK. Their BLEND meshes wait for drawBlended, after the terrain and the sky, so
// they blend over everything opaque: farthest first, straight alpha (not premultiplied) over
// the window's encoded colours, writing no depth. A material that is not double-sided has its
// back faces culled.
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
    // The BLEND meshes the last draw planned, with the opened models' program without its cut (or
    // a debug view's variant of it); the caller runs it after the window's opaque passes.
    void drawBlended(const FrameContext& frame, Renderer& renderer);
    void drawBlended(const FrameContext& frame, Renderer& renderer, Shader& withoutCut);

    // The lighting program, with its alpha cut.
    Shader program;
    // The same program built with NO_ALPHA_CUT; it gets the same light uniforms.
    Shader opaqueProgram;
    // The opened models' program (MASK cuts) and its variant without the cut, built the first
    // time an opened model is drawn (the town alone never pays for them), taking the lighting
    // program's uniform values (its lights) then.
    Shader pbrProgram;
    Shader pbrOpaqueProgram;
    // The opened models' programs take their ambient light from the sky when it is bound by the
    // time they are built (the first opened model brings both).
    bool skyLight = false;
    void buildPbrProgramsOnce();
    // The window's size and polygon mode are the frame's; the rest stays as made.
    PassState state;
    // The blended draws': the window's viewport and polygon mode, no clear.
    PassState blendState;
    // Draw calls of its last run.
    unsigned draws = 0;
    // When set, each program gets the frame's technique settings' uniforms before it draws.
    TechniqueUniforms* techniqueUniforms = nullptr;

private:
    void drawWith(const FrameContext& frame, const std::vector<SceneObject>& objects, Renderer& renderer,
        Programs town, Programs opened);
    void drawList(Shader& shader, const std::vector<LitDraw>& draws, const FrameContext& frame, Renderer& renderer,
        bool physicallyBased);

    LitDrawPlan plan;
    PbrDrawPlan pbrPlan;
};
