/*
 * Checks walkNodes on a small hand-built assimp tree, on graphs that share nodes or loop, and on a
 * very long chain. The tests link aiNode objects with setChildren and pass the root to walk, whose
 * callback records the visits in a Visited that is compared with expected values alongside the
 * returned NodeWalkResult. Ownership differs between the tests: the first lets the root's
 * destructor delete heap nodes, while the others hold nodes in unique_ptr and must call
 * forgetChildren before the locals are destroyed.
 */
#include "model/NodeWalk.h"

#include <assimp/scene.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A default aiMatrix4x4 is the identity, and a4, b4 and c4 are the last entries of its first three
// rows, so filling them gives a pure translation.
aiMatrix4x4 translation(float x, float y, float z)
{
    aiMatrix4x4 m;
    m.a4 = x;
    m.b4 = y;
    m.c4 = z;
    return m;
}

// Gives a node its children; the caller keeps the pointers valid.
void setChildren(aiNode& node, std::vector<aiNode*> children)
{
    node.mNumChildren = static_cast<unsigned>(children.size());
    // The aiNode destructor deletes the children and then this array, so the array has to come
    // from new[].
    node.mChildren = new aiNode*[children.size()];
    for (std::size_t i = 0; i < children.size(); ++i)
        node.mChildren[i] = children[i];
}

// Takes every child pointer out of a node so its destructor does not delete a shared node twice.
void forgetChildren(aiNode& node)
{
    // The count and the array stay as they are: deleting a null pointer does nothing, so the
    // destructor then frees just the array.
    for (unsigned i = 0; i < node.mNumChildren; ++i)
        node.mChildren[i] = nullptr;
}

// Parallel lists: entry i of each one belongs to the i-th call of the visitor.
struct Visited {
    std::vector<std::string> names;
    std::vector<glm::vec3> origins;
    std::vector<int> depths;
    std::vector<bool> animated;
};

NodeWalkResult walk(const aiNode& root, int maxDepth, const std::set<std::string>& animated, Visited& visited)
{
    return walkNodes(root, maxDepth, animated, [&](const NodeVisit& visit) {
        visited.names.push_back(visit.node->mName.C_Str());
        // Transforming the point (0,0,0,1) picks out the translation of the global matrix, which
        // is where the node's origin lands.
        visited.origins.push_back(glm::vec3(visit.global * glm::vec4(0, 0, 0, 1)));
        visited.depths.push_back(visit.depth);
        visited.animated.push_back(visit.animatedAbove);
    });
}

TEST(NodeWalk, VisitsEachNodeBeforeItsChildrenInOrderWithTheTransformsAbove)
{
    // Allocated with new because the root's destructor deletes a and b, and a's destructor deletes
    // a1.
    auto* a = new aiNode("a");
    auto* a1 = new aiNode("a1");
    auto* b = new aiNode("b");
    a->mTransformation = translation(1, 0, 0);
    a1->mTransformation = translation(0, 2, 0);
    b->mTransformation = translation(0, 0, 3);
    setChildren(*a, {a1});
    aiNode root("root");
    root.mTransformation = translation(10, 0, 0);
    setChildren(root, {a, b});

    Visited visited;
    const NodeWalkResult result = walk(root, 10, {"a"}, visited);
    EXPECT_EQ(visited.names, (std::vector<std::string> {"root", "a", "a1", "b"}));
    // Translations add up along the path: a stands at 10 + 1 = 11, a1 adds 2 in y to that, and b
    // starts again from the root's 10 and adds 3 in z.
    EXPECT_EQ(visited.origins, (std::vector<glm::vec3> {{10, 0, 0}, {11, 0, 0}, {11, 2, 0}, {10, 0, 3}}));
    EXPECT_EQ(visited.depths, (std::vector<int> {0, 1, 2, 1}));
    // An animated node moves what hangs below it, and nothing beside it.
    EXPECT_EQ(visited.animated, (std::vector<bool> {false, true, true, false}));
    EXPECT_EQ(result.visited, 4u);
    EXPECT_EQ(result.revisits, 0u);
    EXPECT_FALSE(result.tooDeep);
}

struct GraphCase {
    const char* name;
    // Builds a graph under root that shares or loops back to nodes.
    void (*build)(aiNode& root, std::vector<std::unique_ptr<aiNode>>& owned);
    std::size_t visited;
    // Child links that lead to a node already visited; a null link counts in neither number.
    std::size_t revisits;
};

class HostileGraphs : public ::testing::TestWithParam<GraphCase> {};

TEST_P(HostileGraphs, EachNodeIsVisitedOnceAndTheWalkEnds)
{
    const GraphCase& c = GetParam();
    aiNode root("root");
    std::vector<std::unique_ptr<aiNode>> owned;
    c.build(root, owned);
    Visited visited;
    const NodeWalkResult result = walk(root, 100, {}, visited);
    EXPECT_EQ(result.visited, c.visited);
    EXPECT_EQ(result.revisits, c.revisits);
    EXPECT_EQ(visited.names.size(), c.visited);
    // Has to happen before the locals are destroyed: a looped or shared link would otherwise make
    // a destructor delete a node that owned, or the stack, already holds.
    forgetChildren(root);
    for (auto& node : owned)
        forgetChildren(*node);
}

INSTANTIATE_TEST_SUITE_P(Graphs, HostileGraphs,
    ::testing::Values(GraphCase {"ChildListedTwice",
                          [](aiNode& root, std::vector<std::unique_ptr<aiNode>>& owned) {
                              owned.push_back(std::make_unique<aiNode>("a"));
                              setChildren(root, {owned[0].get(), owned[0].get()});
                          },
                          2, 1},
        GraphCase {"NodeIsItsOwnChild",
            [](aiNode& root, std::vector<std::unique_ptr<aiNode>>&) { setChildren(root, {&root}); }, 1, 1},
        GraphCase {"ChildLeadsBackToTheRoot",
            [](aiNode& root, std::vector<std::unique_ptr<aiNode>>& owned) {
                owned.push_back(std::make_unique<aiNode>("a"));
                owned.push_back(std::make_unique<aiNode>("b"));
                setChildren(root, {owned[0].get()});
                setChildren(*owned[0], {owned[1].get()});
                // Both links of b point at nodes already walked, the root and a, hence 3 visits
                // and 2 revisits.
                setChildren(*owned[1], {&root, owned[0].get()});
            },
            3, 2},
        GraphCase {"NullChild",
            [](aiNode& root, std::vector<std::unique_ptr<aiNode>>&) { setChildren(root, {nullptr}); }, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NodeWalk, StopsBelowTheDepthLimitWithoutRecursing)
{
    // Far deeper than a recursive walk's stack would take in a sanitizer build.
    constexpr int chainLength = 200000;
    aiNode root("root");
    std::vector<std::unique_ptr<aiNode>> chain;
    aiNode* parent = &root;
    for (int i = 0; i < chainLength; ++i) {
        chain.push_back(std::make_unique<aiNode>("n"));
        setChildren(*parent, {chain.back().get()});
        parent = chain.back().get();
    }
    Visited shallow;
    // The limit is inclusive: the root at depth 0 plus depths 1 to 1000 make 1001 visits, and the
    // node below them sets tooDeep.
    const NodeWalkResult limited = walk(root, 1000, {}, shallow);
    EXPECT_TRUE(limited.tooDeep);
    EXPECT_EQ(limited.visited, 1001u);

    Visited all;
    // The last node's depth equals the limit exactly, so nothing is cut off.
    const NodeWalkResult unlimited = walk(root, chainLength, {}, all);
    EXPECT_FALSE(unlimited.tooDeep);
    EXPECT_EQ(unlimited.visited, static_cast<std::size_t>(chainLength) + 1);
    EXPECT_EQ(all.depths.back(), chainLength);

    // Besides preventing a second delete of the nodes the vector owns, this keeps the aiNode
    // destructor from recursing down the whole chain.
    forgetChildren(root);
    for (auto& node : chain)
        forgetChildren(*node);
}

} // namespace
