#pragma once

#include "model/BoneBinding.h"
#include "model/Vertex.h"

#include <string>
#include <vector>

struct aiMaterial;
struct aiMesh;

// The CPU side of model import: everything that turns Assimp's data into vertices, indices,
// bone slots, tangent frames and texture requests, with no GL call.
namespace meshbuilder {

// Post-processing for model files: tangent space, joined vertices, triangulation and smooth
// normals (0x4B), plus flipped texture coordinates when asked (0x80004B).
unsigned modelImportFlags(bool flipUVs);

// The part of a model path before its last '/'; "." for a bare file name, so its textures
// are found beside it.
std::string modelDirectory(const std::string& path);
// Where a texture named by a material is read from.
std::string texturePath(const std::string& directory, const std::string& name);

// One vertex per mesh vertex: (0, 1, 0) without normals, (0, 0) without texture coordinates,
// zero tangent frame and empty bone slots.
std::vector<Vertex> buildVertices(const aiMesh& mesh);
// Every face's indices in order.
std::vector<unsigned> collectIndices(const aiMesh& mesh);

// Puts one influence into the first empty slot of the vertex; false when all four are taken
// (the influence is dropped).
bool addBoneInfluence(Vertex& vertex, int boneId, float weight);
// Gives each bone of the mesh its id (a new one from boneCount when unseen) and fills the
// vertices' bone slots. Weights naming a vertex outside the list are ignored.
void extractBoneWeights(std::vector<Vertex>& vertices, const aiMesh& mesh, BoneBindingMap& bindings, int& boneCount);

// Per-vertex tangent and bitangent from the triangles' texture coordinates, orthonormalised
// against the normal. Always a finite orthonormal frame, even for degenerate input.
void computeTangents(std::vector<Vertex>& vertices, const std::vector<unsigned>& indices);

// One texture a material asks for: full path and material role.
struct TextureRequest {
    std::string path;
    std::string type;
};

// The material's textures in binding order: diffuse, specular, normal (height maps when it
// has no normal maps), emission.
std::vector<TextureRequest> materialTextureRequests(const aiMaterial& material, const std::string& directory);
bool hasDiffuseTexture(const aiMaterial& material);
// The material's "$mat.shininess", or 32 when it has none.
float materialShininess(const aiMaterial& material);

} // namespace meshbuilder
