#pragma once

#include "model/Vertex.h"
#include "render/ShadowRegions.h"

#include <glm/glm.hpp>

#include <vector>

// Where a model's triangles can lie when a depth program draws it, gathered once from its
// vertices: a box per mesh for a still draw, and for a skinned draw a box per bone of the rest
// positions that bone moves.
namespace shadow {

struct CasterBounds {
    std::vector<Box> meshes;
    // Indexed by bone id, as far as the highest id in use.
    std::vector<Box> bones;
    // Rest positions that no bone moves: no weight on an id the programs use (0 to 99).
    Box unmoved;
    // False when a position is not finite, or a weight is negative or not finite: the drawn
    // triangles then cannot be bounded.
    bool boundable = true;
};

// Adds the vertices of one mesh.
void addMesh(CasterBounds& bounds, const std::vector<Vertex>& vertices, int boneLimit);

// The world box around everything one draw can cover: a still draw with the model matrix
// when bones is null, else a draw skinned by those bone matrices. A skinned vertex is a
// weighted mean of points inside its bones' transformed boxes, so it lies inside the world box
// around all of them, and so does every triangle. Empty when there is nothing to draw. False
// when the draw cannot be bounded, including a skinned draw that would read a bone matrix it
// was not given and a transform that puts a corner at or beyond infinity.
bool worldBounds(const CasterBounds& bounds, const glm::mat4& modelMatrix, const std::vector<glm::mat4>* bones,
    Box& out);

} // namespace shadow
