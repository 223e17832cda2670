/*
 * Builds the tessellated ground from decoded images and draws it in batches. The image files
 * become a list headed by the heightmap; the constructor uploads them and sizes the patch grid
 * from the heightmap's dimensions, and each draw binds the textures again before issuing patch
 * calls. Height queries reuse the same map and extents. Construction and drawing need a current
 * context, and the layers' sampler units are set only during construction, so drawing relies on
 * being given the same program.
 */
#include "environment/Terrain.h"

#include "common/Console.h"
#include "environment/TerrainBatches.h"
#include "environment/TerrainGrid.h"
#include "gpu/Bindings.h"
#include "gpu/ObjectLabel.h"
#include "gpu/Shader.h"
#include "gpu/TextureSource.h"

#include <GL/glew.h>

#include <cstdint>
#include <iterator>

namespace {

// Ties one member texture to its file, sampler name and unit. The pointer to member lets static
// data refer to a texture of whichever Terrain is being loaded or drawn.
struct Layer {
    Texture Terrain::*texture;
    const char* path;
    const char* sampler;
    unsigned unit;
};

// The order sets the positions in TerrainSources::textures: entry i here is entry i + 1 there, so
// grassDiffuse, at index 2, is read into slot 3.
const Layer layers[] = {
    {&Terrain::rockDiffuse, "assets/textures/rock/rock_diffuse.dds", "rockDiffuse", bindings::terrainRockDiffuseUnit},
    {&Terrain::rockNormal, "assets/textures/rock/rock_normal.dds", "rockNormal", bindings::terrainRockNormalUnit},
    {&Terrain::grassDiffuse, "assets/textures/grass/grass_diffuse.dds", "grassDiffuse", bindings::terrainGrassDiffuseUnit},
    {&Terrain::grassNormal, "assets/textures/grass/grass_normal.dds", "grassNormal", bindings::terrainGrassNormalUnit},
    {&Terrain::snowDiffuse, "assets/textures/snow/snow_diffuse.dds", "snowDiffuse", bindings::terrainSnowDiffuseUnit},
    {&Terrain::snowNormal, "assets/textures/snow/snow_normal.dds", "snowNormal", bindings::terrainSnowNormalUnit},
};

} // namespace

// Defined here because the header only forward-declares TextureSource, and a vector of it can be
// destroyed or moved only where the type is complete.
TerrainSources::TerrainSources() = default;
TerrainSources::~TerrainSources() = default;
TerrainSources::TerrainSources(TerrainSources&&) noexcept = default;
TerrainSources& TerrainSources::operator=(TerrainSources&&) noexcept = default;

TerrainSources readTerrainSources(const std::string& heightmapPath, int maxTextureSize)
{
    TerrainSources sources;
    sources.textures.push_back(readTextureSource(heightmapPath, maxTextureSize));
    for (const Layer& layer : layers)
        sources.textures.push_back(readTextureSource(layer.path, maxTextureSize));
    return sources;
}

Terrain::Terrain(Shader& shader, const std::string& heightmapPath)
    : Terrain(shader, readTerrainSources(heightmapPath, Texture::maxSize()))
{
}

Terrain::Terrain(Shader& shader, TerrainSources&& sources)
{
    shader.use();
    // Exactly seven entries, whatever the caller passed: a short list is padded with default
    // sources, so the indexing below stays in bounds.
    sources.textures.resize(1 + std::size(layers));
    heightMap.upload(std::move(sources.textures[0]));
    heightMap.bind(bindings::terrainHeightMapUnit);
    shader.setInt("heightMap", static_cast<int>(bindings::terrainHeightMapUnit));
    for (std::size_t i = 0; i < std::size(layers); ++i) {
        (this->*layers[i].texture).upload(std::move(sources.textures[i + 1]));
        shader.setInt(layers[i].sampler, static_cast<int>(layers[i].unit));
    }
    shader.setVec3("lightDir", glm::vec3(1.0f, 1.0f, 1.0f));
    shader.setVec3("viewPos", glm::normalize(glm::vec3(1.0f, 1.0f, 1.0f)));

    // An unreadable heightmap leaves a width and height of 0: the grid then has no extent,
    // is not drawn, and the ground reads -100 everywhere.
    worldWidth = terrain::worldExtent(heightMap.width, pixelScale);
    worldDepth = terrain::worldExtent(heightMap.height, pixelScale);
    vertices = terrain::buildPatchGrid(worldWidth, worldDepth, resolution);

    outLine("Loaded ", resolution * resolution, " patches of ", patchVertices, " control points each");
    outLine("Processing ", resolution * resolution * patchVertices, " vertices in vertex shader");

    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    // The vertex array records the attribute layout and the buffer bound when each pointer is set,
    // so both are bound before the pointer calls.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    labelObject(GL_VERTEX_ARRAY, vao, "terrain patches");
    labelObject(GL_BUFFER, vbo, "terrain patch control points");
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
        GL_STATIC_DRAW);
    // Five floats make 20 bytes per control point, with the texture coordinates starting 12 bytes
    // in.
    const GLsizei stride = static_cast<GLsizei>(terrain::floatsPerControlPoint * sizeof(float));
    glVertexAttribPointer(bindings::terrainAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(bindings::terrainAttribPosition);
    glVertexAttribPointer(bindings::terrainAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(bindings::terrainAttribTexCoord);
    // Patch size is context state, not part of the vertex array, so a different value set
    // elsewhere would also change how these draws are cut up.
    glPatchParameteri(GL_PATCH_VERTICES, static_cast<GLint>(patchVertices));

    // Batches sized for the driver's highest level, whatever levels the shaders choose.
    GLint maxLevel = 64;
    glGetIntegerv(GL_MAX_TESS_GEN_LEVEL, &maxLevel);
    // At level 64 a patch can emit 65 x 65 = 4,225 vertices; 15 fit under 65,536, and the power of
    // two below that is 8, which makes 512 calls for 4,096 patches.
    patchesPerBatch = terrain::patchesPerDraw(static_cast<float>(maxLevel));
}

void Terrain::draw(Shader& shader, unsigned shadowMap, const glm::mat4& lightSpaceMatrix)
{
    shader.use();
    // Units 0 to 7 overlap with those of mesh materials and the sky, so bindings from an earlier
    // draw cannot be relied on.
    heightMap.bind(bindings::terrainHeightMapUnit);
    for (const Layer& layer : layers)
        (this->*layer.texture).bind(layer.unit);
    glActiveTexture(GL_TEXTURE0 + bindings::terrainShadowMapUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    shader.setInt("shadowMap", static_cast<int>(bindings::terrainShadowMapUnit));
    shader.setMat4("lightSpaceMatrix", lightSpaceMatrix);

    glBindVertexArray(vao);
    if (worldWidth <= 0 || worldDepth <= 0)
        return;
    // The whole grid in several calls instead of one: the same picture on any driver, but
    // llvmpipe corrupts single draws that tessellate into more than 65,536 vertices.
    const unsigned patches = resolution * resolution;
    for (unsigned first = 0; first < patches; first += patchesPerBatch) {
        // first is below patches here, so the unsigned subtraction cannot wrap; the last call
        // takes what remains.
        const unsigned count = patches - first < patchesPerBatch ? patches - first : patchesPerBatch;
        glDrawArrays(GL_PATCHES, static_cast<GLint>(first * patchVertices), static_cast<GLsizei>(count * patchVertices));
    }
}

float Terrain::getHeight(float x, float z) const
{
    const terrain::PixelIndex pixel = terrain::heightPixelAt(worldWidth, worldDepth, heightMap.width, heightMap.height, x, z);
    return terrain::heightFromSample(heightMap.pixelValue(pixel.column, pixel.row));
}

void renderTerrainPass(Terrain* terrain, Shader& shader, const glm::mat4& model, const glm::mat4& view,
    const glm::mat4& projection, unsigned shadowMap, const glm::mat4& lightSpaceMatrix,
    const TessellationSettings& settings)
{
    if (terrain == nullptr)
        return;
    shader.use();
    shader.setMat4("model", model);
    shader.setMat4("view", view);
    shader.setMat4("projection", projection);
    shader.setVec3("cameraPos", settings.cameraPos);
    shader.setFloat("minDistance", settings.minDistance);
    shader.setFloat("maxDistance", settings.maxDistance);
    shader.setFloat("minTessLevel", settings.minTessLevel);
    shader.setFloat("maxTessLevel", settings.maxTessLevel);
    terrain->draw(shader, shadowMap, lightSpaceMatrix);
}
