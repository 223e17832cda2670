/*
 * Adds objects to a Town that has no terrain and removes them by index, checking which remain and
 * in what order. Each object gets its own x, so a list of x values shows identity and order
 * together. One test removes at a given index from a list of three, the other adds after a
 * removal.
 */
#include "scene/Town.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Objects added to a town without ground (heights above y = 0), told apart by their x.
std::vector<float> xs(const Town& town)
{
    std::vector<float> result;
    for (const SceneObject& object : town.objects)
        result.push_back(object.position.x);
    return result;
}

struct RemovalCase {
    const char* name;
    std::size_t index;
    std::vector<float> left;
};

class TownRemoval : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(TownRemoval, TakesOutOnlyTheObjectAtTheIndex)
{
    Town town;
    // addObject returns the new object's index, so x = 1, 2, 3 must give 0, 1, 2.
    for (float x : {1.0f, 2.0f, 3.0f})
        EXPECT_EQ(town.addObject(nullptr, glm::vec3(x, 0.5f, 0.0f), glm::vec3(1.0f), glm::vec3(0.0f), true, nullptr,
                      false),
            static_cast<std::size_t>(x) - 1);
    // Index 3 equals the list's size and must leave it unchanged.
    town.removeObject(GetParam().index);
    EXPECT_EQ(xs(town), GetParam().left);
    // What stays keeps its place on the ground and its matrix.
    for (const SceneObject& object : town.objects) {
        EXPECT_EQ(object.position.y, 0.5f);
        EXPECT_EQ(object.modelMatrix[3][0], object.position.x);
    }
}

INSTANTIATE_TEST_SUITE_P(Indices, TownRemoval,
    ::testing::Values(RemovalCase {"First", 0, {2.0f, 3.0f}}, RemovalCase {"Middle", 1, {1.0f, 3.0f}},
        RemovalCase {"Last", 2, {1.0f, 2.0f}}, RemovalCase {"PastTheEnd", 3, {1.0f, 2.0f, 3.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Town, AnObjectAddedAfterARemovalGoesToTheEnd)
{
    Town town;
    town.addObject(nullptr, glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(1.0f), glm::vec3(0.0f), true, nullptr, false);
    town.addObject(nullptr, glm::vec3(2.0f, 0.0f, 0.0f), glm::vec3(1.0f), glm::vec3(0.0f), true, nullptr, false);
    // Moves the second object to index 0, so the next addition must return 1, not 2.
    town.removeObject(0);
    EXPECT_EQ(town.addObject(nullptr, glm::vec3(4.0f, 0.0f, 0.0f), glm::vec3(1.0f), glm::vec3(0.0f), true, nullptr,
                  false),
        1u);
    EXPECT_EQ(xs(town), (std::vector<float> {2.0f, 4.0f}));
}

} // namespace
