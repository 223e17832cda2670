/*
 * Draws the terrain in a fixed order: window state, technique uniforms, the tessellated draw, then
 * culling back on for the pass that follows. It also works out how many draw calls that took.
 */
#include "render/TerrainPass.h"

#include "environment/Terrain.h"
#include "render/FrameContext.h"
#include "render/TechniqueUniforms.h"

#include <GL/glew.h>

TerrainPass::TerrainPass() { state.culling = Culling::Off; }

void TerrainPass::draw(const FrameContext& frame, Terrain* terrain) { draw(frame, terrain, program); }

void TerrainPass::draw(const FrameContext& frame, Terrain* terrain, Shader& shader)
{
    // Reset before the terrain check, so a skipped pass reports zero.
    draws = 0;
    if (!terrain)
        return;
    applyWindowPassState(state, frame.width, frame.height, frame.switches.wireframe);
    // With the eye at y 12 over ground at 10, the height used is 2.
    const glm::vec3 eyeAboveGround(
        frame.eye.x, frame.eye.y - terrain->getHeight(frame.eye.x, frame.eye.z), frame.eye.z);
    if (techniqueUniforms)
        techniqueUniforms->bring(shader, frame.techniques);
    renderTerrainPass(terrain, shader, glm::mat4(1.0f), frame.view, frame.projection, frame.directionalShadowMap,
        frame.lightSpaceMatrix, tessellation(eyeAboveGround, frame.techniques));
    // The sky after it draws with culling on.
    glEnable(GL_CULL_FACE);
    // The grid goes in batches (see Terrain::draw).
    const unsigned patches = terrain->resolution * terrain->resolution;
    // Rounds up to count a partly filled last batch: 400 patches at 150 a batch make 3 draws.
    if (terrain->worldWidth > 0 && terrain->worldDepth > 0 && terrain->patchesPerBatch > 0)
        draws = (patches + terrain->patchesPerBatch - 1) / terrain->patchesPerBatch;
}
