#pragma once

#include "model/ModelImport.h"
#include "model/gltf/GltfTextureTransform.h"

#include <tiny_gltf.h>

#include <cstddef>
#include <string>
#include <vector>

// A glTF material as the lighting program takes it, the same rules as a user model read
// through Assimp: base colour factor and map (white without one), the metallic-roughness
// factors as specular strength and shininess, normal map, emissive factor (times
// KHR_materials_emissive_strength) and map, alpha mode. The vertex holds one set of texture
// coordinates: the base colour map's (its texCoord, and its KHR_texture_transform applied to the
// coordinates by the mesh); the normal and emission maps sample that same set.
namespace gltf {

struct PrimitiveMaterial {
    MeshMaterial factors;
    float shininess = 32.0f;
    // Positions in ImportedModel::textures, in binding order.
    std::vector<std::size_t> textures;
    int baseColorSet = 0;
    TextureTransform baseColorTransform;
    // Another map of the material asks for other coordinates or another transform.
    bool otherMapsDiffer = false;
};

// materialIndex -1 (or past the file's materials) is glTF's default material. Textures the
// material names become entries of the model (made once per image): bytes the file carries or a
// file beside it, both read already, decoded later by decodeTextures.
PrimitiveMaterial readMaterial(const tinygltf::Model& gltf, int materialIndex, ImportedModel& model);

// A URI's %XX escapes decoded (file names with spaces are written "a%20b.png").
std::string decodeUri(const std::string& uri);

} // namespace gltf
