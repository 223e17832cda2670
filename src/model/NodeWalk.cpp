/*
 * Walks a node graph with an explicit stack, multiplying transforms down from the root and calling
 * visit for each node it accepts. Every stack entry carries its parent's accumulated transform,
 * its depth and the inherited animated flag, so no state has to be restored when a branch ends.
 */
#include "model/NodeWalk.h"

#include "model/AssimpConversion.h"

#include <assimp/scene.h>

#include <unordered_set>
#include <vector>

NodeWalkResult walkNodes(const aiNode& root, int maxDepth, const std::set<std::string>& animatedNodes,
    const std::function<void(const NodeVisit&)>& visit)
{
    NodeWalkResult result;
    std::unordered_set<const aiNode*> seen;
    struct Pending {
        const aiNode* node;
        glm::mat4 parent;
        int depth;
        bool animatedAbove;
    };
    std::vector<Pending> stack {{&root, glm::mat4(1.0f), 0, false}};
    while (!stack.empty()) {
        const Pending pending = stack.back();
        stack.pop_back();
        if (pending.node == nullptr)
            continue;
        // Nodes are marked when popped, so one shared by two parents is taken once, with the
        // transform of the parent reached first.
        if (!seen.insert(pending.node).second) {
            ++result.revisits;
            continue;
        }
        // A node exactly at maxDepth is still visited. Skipping here pushes no children, and the
        // other branches go on.
        if (pending.depth > maxDepth) {
            result.tooDeep = true;
            continue;
        }
        const aiNode& node = *pending.node;
        NodeVisit current;
        current.node = &node;
        current.global = pending.parent * toGlm(node.mTransformation);
        current.depth = pending.depth;
        current.animatedAbove = pending.animatedAbove
            || (!animatedNodes.empty() && animatedNodes.count(toStdString(node.mName)) > 0);
        ++result.visited;
        visit(current);
        // Pushed last child first, so the first child is taken next.
        if (node.mChildren == nullptr)
            continue;
        for (unsigned i = node.mNumChildren; i-- > 0;)
            stack.push_back({node.mChildren[i], current.global, pending.depth + 1, current.animatedAbove});
    }
    return result;
}
