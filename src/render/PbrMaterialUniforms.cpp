/*
 * Copies one mesh's material factors into the current program and tells it which optional data
 * maps the mesh has, found by searching its textures for their type names.
 */
#include "render/PbrMaterialUniforms.h"

#include "gpu/Shader.h"
#include "model/Mesh.h"

#include <string>

namespace {

// Built once: the location cache is keyed by string.
const std::string metallicFactor = "metallicFactor";
const std::string roughnessFactor = "roughnessFactor";
const std::string normalScale = "normalScale";
const std::string occlusionStrength = "occlusionStrength";
const std::string alphaMode = "alphaMode";
const std::string hasMetallicRoughnessMap = "hasMetallicRoughnessMap";
const std::string hasOcclusionMap = "hasOcclusionMap";

} // namespace

void setPbrMaterialUniforms(Shader& shader, const Mesh& mesh)
{
    bool metalMap = false;
    bool occlusionMap = false;
    for (const auto& texture : mesh.textures) {
        if (!texture)
            continue;
        // Once a map is found the flag stays set, whatever textures follow.
        metalMap = metalMap || texture->type == "metallicRoughnessTexture";
        occlusionMap = occlusionMap || texture->type == "occlusionTexture";
    }
    const MeshMaterial& m = mesh.material;
    shader.setFloat(metallicFactor, m.metallicFactor);
    shader.setFloat(roughnessFactor, m.roughnessFactor);
    shader.setFloat(normalScale, m.normalScale);
    shader.setFloat(occlusionStrength, m.occlusionStrength);
    // The shader receives the enumerator's number, so reordering AlphaMode changes what it reads.
    shader.setInt(alphaMode, static_cast<int>(m.alphaMode));
    // Written even when 0, since the previous mesh's value would otherwise remain in the program.
    shader.setInt(hasMetallicRoughnessMap, metalMap ? 1 : 0);
    shader.setInt(hasOcclusionMap, occlusionMap ? 1 : 0);
}
