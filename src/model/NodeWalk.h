#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <functional>
#include <set>
#include <string>

struct aiNode;

// One node as the walk meets it: its transform relative to the root (the root's own included),
// how deep it lies (the root at 0) and whether it or a node above it is in the animated set.
struct NodeVisit {
    const aiNode* node = nullptr;
    glm::mat4 global {1.0f};
    int depth = 0;
    bool animatedAbove = false;
};

// What a walk found that the caller may refuse a file for.
struct NodeWalkResult {
    std::size_t visited = 0;
    // Nodes met a second time (a graph that shares or loops back to a node): skipped.
    std::size_t revisits = 0;
    // A branch went deeper than the limit; nothing below it was visited.
    bool tooDeep = false;
};

// Depth first, each node before its children, children in their stored order, without
// recursion: a hostile file's graph can neither loop forever nor exhaust the stack.
NodeWalkResult walkNodes(const aiNode& root, int maxDepth, const std::set<std::string>& animatedNodes,
    const std::function<void(const NodeVisit&)>& visit);
