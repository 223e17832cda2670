/*
 * Flattens a parsed glTF node graph into arrays indexed by node number, then rebuilds the scene's
 * part of it as nested skeleton nodes. buildNodeTree fills names and local transforms for the
 * whole file, then walks down from the scene's roots to set global transforms, visiting order and
 * animation flags. skeletonOf reads that result without checking it again, so it may only follow a
 * buildNodeTree that returned true for the same model.
 */
#include "model/gltf/GltfNodes.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <cmath>

namespace gltf {

namespace {

bool childIndexValid(const tinygltf::Model& model, int child)
{
    return child >= 0 && static_cast<std::size_t>(child) < model.nodes.size();
}

// The first node to use a name keeps it; a later one gets its index added, then apostrophes until
// the result is free. With nodes a, a #2 and a, the third tries a, then a #2, and ends as a #2'.
std::vector<std::string> uniqueNames(const tinygltf::Model& model)
{
    std::vector<std::string> names(model.nodes.size());
    std::set<std::string> taken;
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const std::string& own = model.nodes[i].name;
        std::string name = own.empty() ? "node " + std::to_string(i) : own;
        if (taken.count(name) > 0)
            name += " #" + std::to_string(i);
        while (taken.count(name) > 0)
            name += "'";
        taken.insert(name);
        names[i] = name;
    }
    return names;
}

} // namespace

glm::mat4 localTransform(const tinygltf::Node& node)
{
    if (node.matrix.size() == 16) {
        glm::mat4 m(1.0f);
        // The file lists a matrix column by column, as glm indexes it: element 12 lands in
        // m[3][0], the x translation.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                m[c][r] = static_cast<float>(node.matrix[static_cast<std::size_t>(c * 4 + r)]);
        return m;
    }
    // restPose calls back into this function only for a node with a 16-number matrix, and that
    // case has returned above, so the two cannot recurse endlessly.
    const RestPose pose = restPose(node);
    return glm::translate(glm::mat4(1.0f), pose.translation) * glm::mat4_cast(pose.rotation)
        * glm::scale(glm::mat4(1.0f), pose.scale);
}

RestPose restPose(const tinygltf::Node& node)
{
    RestPose pose;
    if (node.matrix.size() == 16) {
        glm::vec3 skew;
        glm::vec4 perspective;
        glm::quat rotation;
        // When glm cannot decompose the matrix the rotation stays identity. Skew and perspective
        // are dropped, so a sheared matrix cannot be rebuilt from its pose.
        if (glm::decompose(localTransform(node), pose.scale, rotation, pose.translation, skew, perspective))
            pose.rotation = rotation;
        return pose;
    }
    if (node.translation.size() == 3)
        pose.translation = glm::vec3(node.translation[0], node.translation[1], node.translation[2]);
    if (node.rotation.size() == 4) {
        // The file stores x, y, z, w, but this constructor takes w first.
        const glm::quat q(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
            static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
        const float length = glm::length(q);
        // Dividing by the length makes it a pure rotation: a stored (0, 0, 0, 2) becomes (0, 0, 0,
        // 1). A zero or non-finite length keeps the identity.
        if (length > 0.0f && std::isfinite(length))
            pose.rotation = q / length;
    }
    if (node.scale.size() == 3)
        pose.scale = glm::vec3(node.scale[0], node.scale[1], node.scale[2]);
    return pose;
}

bool buildNodeTree(const tinygltf::Model& model, const std::set<int>& animatedNodes, int maxDepth, NodeTree& tree,
    std::string& error)
{
    const std::size_t n = model.nodes.size();
    tree.names = uniqueNames(model);
    tree.local.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        tree.local[i] = localTransform(model.nodes[i]);
    // Nodes the walk never reaches keep these values: an identity global transform and both flags
    // false.
    tree.global.assign(n, glm::mat4(1.0f));
    tree.inScene.assign(n, false);
    tree.animatedAbove.assign(n, false);

    // The default scene; without one the first, as viewers do.
    int scene = model.defaultScene;
    // With no scenes at all the roots stay empty, the walk does nothing and the result is true
    // with an empty order.
    if (scene < 0 || static_cast<std::size_t>(scene) >= model.scenes.size())
        scene = model.scenes.empty() ? -1 : 0;
    if (scene >= 0)
        tree.roots = model.scenes[static_cast<std::size_t>(scene)].nodes;

    struct Pending {
        int node;
        glm::mat4 parent;
        int depth;
        bool animated;
    };
    std::vector<Pending> stack;
    // Roots, and children below, are pushed in reverse so that the first listed is popped first; a
    // node's whole branch is then visited before its next sibling.
    for (auto root = tree.roots.rbegin(); root != tree.roots.rend(); ++root)
        stack.push_back({*root, glm::mat4(1.0f), 0, false});
    while (!stack.empty()) {
        const Pending pending = stack.back();
        stack.pop_back();
        if (!childIndexValid(model, pending.node)) {
            error = "a node names node " + std::to_string(pending.node) + ", which the file does not have";
            return false;
        }
        const std::size_t i = static_cast<std::size_t>(pending.node);
        if (tree.inScene[i]) {
            error = "its node tree meets node " + std::to_string(i) + " twice";
            return false;
        }
        // Roots have depth 0, so a node at exactly maxDepth still passes.
        if (pending.depth > maxDepth) {
            error = "its node tree is deeper than " + std::to_string(maxDepth) + " levels";
            return false;
        }
        tree.inScene[i] = true;
        tree.global[i] = pending.parent * tree.local[i];
        tree.animatedAbove[i] = pending.animated || animatedNodes.count(pending.node) > 0;
        tree.order.push_back(pending.node);
        const std::vector<int>& children = model.nodes[i].children;
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            stack.push_back({*child, tree.global[i], pending.depth + 1, tree.animatedAbove[i]});
    }
    return true;
}

namespace {

// Indexes with the file's child numbers unchecked, relying on buildNodeTree having accepted each
// one reachable from the roots.
void addChildren(const tinygltf::Model& model, const NodeTree& tree, const std::vector<int>& children, SkeletonNode& into)
{
    into.children.reserve(children.size());
    for (int child : children) {
        SkeletonNode node;
        const std::size_t i = static_cast<std::size_t>(child);
        node.name = tree.names[i];
        node.transform = tree.local[i];
        // The tree was checked for loops and depth when it was built.
        addChildren(model, tree, model.nodes[i].children, node);
        into.children.push_back(std::move(node));
    }
    into.childCount = static_cast<int>(into.children.size());
}

} // namespace

SkeletonNode skeletonOf(const tinygltf::Model& model, const NodeTree& tree)
{
    SkeletonNode root;
    root.name.clear();
    addChildren(model, tree, tree.roots, root);
    return root;
}

} // namespace gltf
