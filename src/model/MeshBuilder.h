#pragma once

#include "model/BoneBinding.h"
#include "model/Vertex.h"

#include <cstddef>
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
// A material's texture name with its backslashes turned into '/': Windows tools write them as
// folder separators (.\tex.jpg, ..\maps\tex.jpg).
std::string portableTextureName(std::string name);

// One vertex per mesh vertex: (0, 1, 0) without normals, (0, 0) without texture coordinates,
// zero tangent frame and empty bone slots.
std::vector<Vertex> buildVertices(const aiMesh& mesh);
// The triangle list drawn: every triangle's indices in order. Lines and points (faces of
// fewer than three indices) are left out; a polygon of more becomes a fan of triangles.
std::vector<unsigned> collectIndices(const aiMesh& mesh);
// How many faces of the mesh are lines or points.
size_t nonTriangleFaces(const aiMesh& mesh);
// The line that says a mesh's lines and points are not drawn: the whole mesh when none of its
// faces is a triangle. Empty when nothing is skipped.
std::string skippedFacesReport(const std::string& meshName, size_t skipped, size_t faces);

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
