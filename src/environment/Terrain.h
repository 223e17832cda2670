#pragma once

#include "environment/TessellationSettings.h"
#include "gpu/Texture.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

class Shader;
struct TextureSource;

// The terrain's files read and decoded with no GL call: the heightmap, then the layers in
// the order the terrain loads them.
struct TerrainSources {
    TerrainSources();
    ~TerrainSources();
    TerrainSources(TerrainSources&&) noexcept;
    TerrainSources& operator=(TerrainSources&&) noexcept;

    std::vector<TextureSource> textures;
};
TerrainSources readTerrainSources(const std::string& heightmapPath, int maxTextureSize);

// The ground: a 64 x 64 grid of flat four-point patches that the GPU tessellates and displaces
// from a greyscale heightmap, textured with rock, grass and snow layers. Also answers the
// ground height at any world point from the heightmap's kept pixels.
class Terrain {
public:
    Terrain(Shader& shader, const std::string& heightmapPath);
    // The same from files read beforehand (readTerrainSources), printing the same lines.
    Terrain(Shader& shader, TerrainSources&& sources);
    Terrain(const Terrain&) = delete;
    Terrain& operator=(const Terrain&) = delete;

    // Draws every patch with the terrain program; shadowMap is the sun's depth texture.
    void draw(Shader& shader, unsigned shadowMap, const glm::mat4& lightSpaceMatrix);
    // Ground height at world (x, z): the nearest heightmap pixel's red value x 100 - 100.
    float getHeight(float x, float z) const;

    Texture heightMap;
    Texture rockDiffuse;
    Texture rockNormal;
    Texture grassDiffuse;
    Texture grassNormal;
    Texture snowDiffuse;
    Texture snowNormal;
    std::vector<float> vertices;
    unsigned vao = 0;
    unsigned vbo = 0;
    unsigned patchVertices = 4;
    unsigned resolution = 64;
    float pixelScale = 0.5f;
    int worldWidth = 0;
    int worldDepth = 0;
    // Patches per draw call, so that no call can make the driver emit more tessellated
    // vertices than it handles correctly (see TerrainBatches.h).
    unsigned patchesPerBatch = 1;
};

// The terrain's draw of a frame: camera matrices and tessellation settings, then the patches,
// with whatever GL state is set (the terrain pass's turns face culling off). Does nothing
// without a terrain.
void renderTerrainPass(Terrain* terrain, Shader& shader, const glm::mat4& model, const glm::mat4& view,
    const glm::mat4& projection, unsigned shadowMap, const glm::mat4& lightSpaceMatrix,
    const TessellationSettings& settings);
