#pragma once

#include "animation/Animation.h"
#include "model/ModelImport.h"
#include "model/gltf/GltfAccessorRead.h"
#include "model/gltf/GltfNodes.h"

#include <tiny_gltf.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

// A document's animations as clips bound to the model's bones: each moved node a Bone whose
// keys reproduce the channel (STEP and CUBICSPLINE resampled, see GltfKeyframes; a kind the clip
// leaves alone holds the node's rest value), each weights channel a morph track of the meshes the
// node holds. Times are in milliseconds, 1000 ticks a second. A node a clip moves that has no
// bone yet gets one, as clips read through Assimp do.
namespace gltf {

struct ClipContext {
    const tinygltf::Model& gltf;
    AccessorSource source;
    const NodeTree& tree;
    ImportedModel& model;
    // ImportedModel::meshes made from each node's mesh.
    const std::vector<std::vector<std::size_t>>& meshesOfNode;
};

// The nodes some clip moves (translation, rotation or scale).
std::set<int> animatedNodes(const tinygltf::Model& gltf);

// Whether the animations move nodes no two of them share (two or more of them): one motion
// written one animation per node, as some exporters do, which only shows played together.
bool isOneMotionSplitByNode(const tinygltf::Model& gltf);

// The name of the clip that plays such animations together.
constexpr const char* allTogetherName = "all animations";

// One clip per animation, in file order, named in names ("clip N" for one without a name);
// before them, for one motion split by node, a clip of all of them together (allTogetherName).
// Channels that cannot be read are left out and counted in skipped.
std::vector<Animation> readClips(ClipContext& context, std::vector<std::string>& names, std::size_t& skipped);

} // namespace gltf
