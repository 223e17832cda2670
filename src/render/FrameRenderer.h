#pragma once

#include "common/RenderSwitches.h"
#include "gpu/Shader.h"
#include "render/DebugPrograms.h"
#include "render/DirectionalShadowPass.h"
#include "render/FrameContext.h"
#include "render/LitPass.h"
#include "render/OverdrawResolve.h"
#include "render/OverlayPass.h"
#include "render/PassProfiler.h"
#include "render/PointShadowPass.h"
#include "render/Renderer.h"
#include "render/ShadowCasters.h"
#include "render/SkyPass.h"
#include "render/SunShadowBox.h"
#include "render/TechniqueUniforms.h"
#include "render/TerrainPass.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <vector>

class Camera;
class OverdrawTally;
class ShadowMaps;
class Skybox;
class Terrain;
struct SceneObject;

// What one frame draws, lent by the town for the length of the frame. The renderer keeps
// none of it, so objects can come and go between frames.
struct FrameScene {
    const Camera* camera = nullptr;
    const std::vector<SceneObject>* objects = nullptr;
    Terrain* terrain = nullptr;
    Skybox* skybox = nullptr;
    // The sky's light for opened models is built and bound on its units.
    bool skyLight = false;
    glm::mat4 lightSpaceMatrix {1.0f};
    // The sun's shadow box, for the matrix of a sun the settings move; without it the frame
    // keeps lightSpaceMatrix whatever the settings say.
    std::optional<SunShadowBox> sunBox;
    const std::vector<glm::mat4>* shadowTransforms = nullptr;
    glm::vec3 lampPosition {0.0f};
};

// The drawing side of the viewer: the programs, the shadow maps and what they keep from frame
// to frame, and the five passes, run in order on a context gathered once per frame.
class FrameRenderer {
public:
    FrameRenderer();
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Compiles the six programs.
    void buildPrograms();
    // Every live program, for rebuilding them when their files change; a program variant
    // that a pass builds joins this list.
    std::vector<Shader*> programs();
    // Makes the two shadow maps (once) and aims the shadow passes at them.
    ShadowMaps* makeShadowMaps();
    // The sides the maps are made at: the first frame's settings, given before the set-up.
    void makeShadowMapsAt(const TechniqueSettings& techniques)
    {
        firstSunSide = techniques.sunMapSize;
        firstLampSide = techniques.lampMapSize;
    }
    const ShadowMaps* shadowMaps() const { return maps.get(); }

    // Gathers the frame's context and works out what the shadow maps redraw this frame.
    FrameContext beginFrame(const FrameScene& scene, int width, int height, const RenderSwitches& switches,
        const DebugChoice& debug = DebugChoice(), const TechniqueSettings& techniques = TechniqueSettings());
    // One pass of a frame begun with beginFrame; each sets the GL state it draws with. The
    // window passes draw with the variants of the frame's debug view and technique settings
    // (built now if need be), the default programs when neither asks for one; each program gets
    // the settings' uniforms before it draws. Those of the overdraw view blend additively.
    void runPass(Pass pass, const FrameContext& frame, const FrameScene& scene);
    // The draw calls the pass made when it last ran.
    unsigned drawsOf(Pass pass) const;
    // What follows the passes: the overdraw view's resolve, then the overlays that are on.
    // Nothing for the lit picture without overlays.
    void finishFrame(const FrameContext& frame);
    // beginFrame, the five passes in order, each timed by the profiler when one is given, and
    // finishFrame. Nothing is drawn before the shadow maps are made.
    void render(const FrameScene& scene, int width, int height, const RenderSwitches& switches,
        PassProfiler* profiler = nullptr, const DebugChoice& debug = DebugChoice(),
        const TechniqueSettings& techniques = TechniqueSettings());
    // Something other than the shadow passes wrote into the shadow maps: the next frame redraws
    // them whole instead of only what moved.
    void invalidateShadowMaps() { casters.invalidate(); }

    Renderer renderer;
    // Built with the others; nothing in the frame draws with it.
    Shader lightSourceProgram;
    DirectionalShadowPass directionalShadow;
    PointShadowPass pointShadow;
    LitPass lit;
    TerrainPass terrain;
    SkyPass sky;
    ShadowCasters casters;
    // The variants of the debug views and of the technique settings, built as they are first drawn.
    DebugPrograms debugPrograms;
    // What each window-pass program holds of the technique settings' uniforms.
    TechniqueUniforms techniqueUniforms;
    OverdrawResolve overdrawResolve;
    OverlayPass overlays;
    // When set, reads the counts of the overdraw view's frames after each pass (the capture
    // tool's figures).
    OverdrawTally* overdrawTally = nullptr;

private:
    // The set of variants the frame's window passes draw with; null for the default programs.
    DebugPrograms::Variants* variantsFor(const FrameContext& frame, const FrameScene& scene);

    std::unique_ptr<ShadowMaps> maps;
    int firstSunSide = TechniqueSettings().sunMapSize;
    int firstLampSide = TechniqueSettings().lampMapSize;
};
