#include "render/TerrainPass.h"

#include "environment/Terrain.h"
#include "render/FrameContext.h"

TerrainPass::TerrainPass() { state.culling = Culling::Off; }

void TerrainPass::draw(const FrameContext& frame, Terrain* terrain) { draw(frame, terrain, program); }

void TerrainPass::draw(const FrameContext& frame, Terrain* terrain, Shader& shader)
{
    if (!terrain)
        return;
    applyWindowPassState(state, frame.width, frame.height, frame.switches.wireframe);
    const glm::vec3 eyeAboveGround(
        frame.eye.x, frame.eye.y - terrain->getHeight(frame.eye.x, frame.eye.z), frame.eye.z);
    renderTerrainPass(terrain, shader, glm::mat4(1.0f), frame.view, frame.projection, frame.directionalShadowMap,
        frame.lightSpaceMatrix, tessellation(eyeAboveGround));
}
