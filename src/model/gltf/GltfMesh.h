#pragma once

#include "model/ModelImport.h"
#include "model/gltf/GltfAccessorRead.h"
#include "model/gltf/GltfNodes.h"

#include <tiny_gltf.h>

#include <cstddef>
#include <string>
#include <vector>

// One node's mesh, each primitive an ImportedMesh: positions, normals (smooth ones made when the
// file has none), the base colour map's texture coordinates (its KHR_texture_transform applied),
// COLOR_0, the primitive kind (strips and fans as triangles, line strips and loops as lines),
// morph targets and default weights, and for a skinned node its joints (the four largest
// influences of JOINTS_0/1 and WEIGHTS_0/1, renormalised) bound to the model's bones with their
// inverse bind matrices (identity where the skin has none). An unskinned mesh is baked where its
// node puts it; where a clip moves the node it also becomes a one-bone skin of that node, as a
// user model read through Assimp does.
namespace gltf {

struct MeshContext {
    const tinygltf::Model& gltf;
    AccessorSource source;
    const NodeTree& tree;
    ImportedModel& model;
    // Set when a material's maps ask for coordinates the one vertex set cannot give them.
    bool otherMapsDiffer = false;
};

// Appends the node's meshes to the model and their positions to made; false with the reason for
// a primitive whose data cannot be read.
bool importNodeMesh(MeshContext& context, int node, std::vector<std::size_t>& made, std::string& error);

} // namespace gltf
