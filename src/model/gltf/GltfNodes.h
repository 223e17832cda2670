#pragma once

#include "animation/Animation.h"

#include <tiny_gltf.h>

#include <glm/glm.hpp>

#include <set>
#include <string>
#include <vector>

// The default scene's node tree: each node's own transform (its matrix, or translation x
// rotation x scale), its transform relative to the scene, and a name no other node has (the
// bone map and the clips find nodes by name; glTF names may be missing or repeated). Walked
// without recursion; a node met twice (shared, or a loop) or a branch deeper than the limit
// refuses the file.
namespace gltf {

struct NodeTree {
    std::vector<std::string> names;
    std::vector<glm::mat4> local;
    std::vector<glm::mat4> global;
    std::vector<bool> inScene;
    // Whether a clip moves the node or a node above it.
    std::vector<bool> animatedAbove;
    // The scene's nodes, each before its children.
    std::vector<int> order;
    std::vector<int> roots;
};

// The node's rest translation, rotation (x, y, z, w) and scale, as a clip's untouched kinds hold.
struct RestPose {
    glm::vec3 translation {0.0f};
    glm::quat rotation {1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale {1.0f};
};

glm::mat4 localTransform(const tinygltf::Node& node);
RestPose restPose(const tinygltf::Node& node);

bool buildNodeTree(const tinygltf::Model& model, const std::set<int>& animatedNodes, int maxDepth, NodeTree& tree,
    std::string& error);

// The scene's hierarchy as a clip walks it, under a root of identity.
SkeletonNode skeletonOf(const tinygltf::Model& model, const NodeTree& tree);

} // namespace gltf
