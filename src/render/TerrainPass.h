#pragma once

#include "environment/TessellationSettings.h"
#include "gpu/Shader.h"
#include "render/PassState.h"
#include "render/TechniqueSettings.h"

#include <glm/glm.hpp>

class TechniqueUniforms;
class Terrain;
struct FrameContext;

// The ground, tessellated by distance from the eye, with face culling off (the patches are
// seen from both sides at the grid's edge), turned on again when the pass ends.
class TerrainPass {
public:
    // Patches nearer than minDistance get maxTessLevel, farther than maxDistance minTessLevel:
    // the technique settings' defaults.
    static constexpr float minDistance = 3.0f;
    static constexpr float maxDistance = 210.0f;
    static constexpr float minTessLevel = 0.0f;
    static constexpr float maxTessLevel = 60.0f;

    // The pass's tessellation for an eye whose y is its height above the ground, with the
    // settings' levels and distances.
    static TessellationSettings tessellation(
        const glm::vec3& eyeAboveGround, const TechniqueSettings& techniques = TechniqueSettings())
    {
        return TessellationSettings {eyeAboveGround, techniques.minDistance, techniques.maxDistance,
            techniques.minTessLevel, techniques.maxTessLevel};
    }

    TerrainPass();

    // Does nothing without a terrain.
    void draw(const FrameContext& frame, Terrain* terrain);
    // The same with another program built from the terrain's files (a debug view's).
    void draw(const FrameContext& frame, Terrain* terrain, Shader& shader);

    Shader program;
    PassState state;
    // Draw calls of its last run.
    unsigned draws = 0;
    // When set, the program gets the frame's technique settings' uniforms before it draws.
    TechniqueUniforms* techniqueUniforms = nullptr;
};
