#pragma once

#include "model/Vertex.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The pure pieces of model import that stand on their own: the import flags, the model's
// directory, the skipped-faces line and the tangent frames. No Assimp data, no GL call.
namespace meshbuilder {

// Post-processing for model files: tangent space, joined vertices, triangulation and smooth
// normals (0x4B), plus flipped texture coordinates when asked (0x80004B).
unsigned modelImportFlags(bool flipUVs);

// What a user's file is read with: triangulation only, plus flipped texture coordinates when
// asked. The rest is done where the file needs it (see ModelImport and joinIdenticalVertices).
unsigned userReadFlags(bool flipUVs);

// Makes every set of corners that are the same vertex in every attribute (and vertex colour,
// when colours holds one per vertex) one vertex, renumbering indices; the first of each set
// keeps its place in order. Files that hand every face corner over as a vertex of its own (OBJ)
// shrink about sixfold. False, with nothing changed, when no two vertices are the same.
bool joinIdenticalVertices(std::vector<Vertex>& vertices, std::vector<unsigned>& indices, std::vector<glm::vec4>& colors);

// Joins vertices as they are made, so that a file's corner copies never all exist at once:
// add returns the place of the vertex (with its colour, when colours are kept) among those kept.
class VertexJoiner {
public:
    // Appends to vertices (and colors, when not null); expected: about how many are added.
    VertexJoiner(std::vector<Vertex>& vertices, std::vector<glm::vec4>* colors, std::size_t expected);
    unsigned add(const Vertex& vertex, const glm::vec4& color = glm::vec4(0.0f));

private:
    std::uint64_t hashOf(const Vertex& vertex, const glm::vec4& color) const;
    void grow();

    std::vector<Vertex>& vertices;
    std::vector<glm::vec4>* colors;
    // Open addressing, at most half full: each slot holds a kept vertex's place plus one (0: empty).
    std::vector<std::uint32_t> table;
};

// The part of a model path before its last '/'; "." for a bare file name, so its textures
// are found beside it.
std::string modelDirectory(const std::string& path);

// The line that says a mesh's lines and points are not drawn: the whole mesh when none of its
// faces is a triangle. Empty when nothing is skipped.
std::string skippedFacesReport(const std::string& meshName, size_t skipped, size_t faces);

// Per-vertex tangent and bitangent from the triangles' texture coordinates, orthonormalised
// against the normal. Always a finite orthonormal frame, even for degenerate input.
void computeTangents(std::vector<Vertex>& vertices, const std::vector<unsigned>& indices);

} // namespace meshbuilder
