#include "scene/ObjectTransform.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <string>

namespace {

// The same composition built step by step with GLM's own operations, as an independent check.
glm::vec3 placeStepByStep(const glm::vec3& vertex, const glm::vec3& position, const glm::vec3& scale,
    const glm::vec3& degrees)
{
    glm::vec4 v(vertex, 1.0f);
    v = glm::rotate(glm::mat4(1.0f), glm::radians(degrees.x), glm::vec3(1, 0, 0)) * v;
    v = glm::rotate(glm::mat4(1.0f), glm::radians(degrees.y), glm::vec3(0, 1, 0)) * v;
    v = glm::rotate(glm::mat4(1.0f), glm::radians(degrees.z), glm::vec3(0, 0, 1)) * v;
    v = glm::vec4(glm::vec3(v) * scale, 1.0f);
    return glm::vec3(v) + position;
}

struct ComposeCase {
    const char* name;
    glm::vec3 position;
    glm::vec3 scale;
    glm::vec3 degrees;
};

const ComposeCase composeCases[] = {
    {"Identity", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
    {"HouseLike", {11.8f, -83.2f, 23.45f}, {1.5f, 1.5f, 1.5f}, {-90, -93, 0}},
    {"AllThreeAngles", {1, 2, 3}, {1, 1, 1}, {30, 45, 60}},
    {"NonUniformScaleAfterTurning", {0, 0, 0}, {2, 1, 0.5f}, {0, 90, 0}},
    {"SmallDegreeAngles", {-9.21f, 0.6f, 19.75f}, {0.3f, 0.3f, 0.3f}, {1.5708f, 4.46486f, 0}},
    {"NegativeAndLarge", {-4, 5, -6}, {0.7f, 0.7f, 0.7f}, {-300, 150, -720}},
};

class Compose : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(Compose, TurnsAboutXThenYThenZThenScalesThenMoves)
{
    const ComposeCase& c = GetParam();
    const glm::mat4 m = composeObjectMatrix(c.position, c.scale, c.degrees);
    const glm::vec3 vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3f, -2.0f, 1.7f}};
    for (const glm::vec3& vertex : vertices) {
        const glm::vec3 expected = placeStepByStep(vertex, c.position, c.scale, c.degrees);
        const glm::vec3 actual = glm::vec3(m * glm::vec4(vertex, 1.0f));
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(actual[axis], expected[axis], 1e-4f) << "vertex (" << vertex.x << ", " << vertex.y << ", "
                                                             << vertex.z << ") axis " << axis;
    }
    EXPECT_EQ(matrixOrigin(m), c.position);
    EXPECT_EQ(m[0][3], 0.0f);
    EXPECT_EQ(m[3][3], 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Compose, ::testing::ValuesIn(composeCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Compose, RotationOrderIsXBeforeY)
{
    // x by 90 takes +y to +z; y by 90 then takes +z to +x. The other order would give +z.
    const glm::mat4 m = composeObjectMatrix(glm::vec3(0), glm::vec3(1), glm::vec3(90, 90, 0));
    const glm::vec3 up = glm::vec3(m * glm::vec4(0, 1, 0, 0));
    EXPECT_NEAR(up.x, 1.0f, 1e-6f);
    EXPECT_NEAR(up.y, 0.0f, 1e-6f);
    EXPECT_NEAR(up.z, 0.0f, 1e-6f);
}

TEST(Compose, ScaleStretchesAlongWorldAxesAfterTheTurn)
{
    // Turned 90 degrees about y, the object's x axis lies along world -z: a world-x stretch
    // leaves it alone, and stretches the object's z axis (now along world x) instead.
    const glm::mat4 m = composeObjectMatrix(glm::vec3(0), glm::vec3(3, 1, 1), glm::vec3(0, 90, 0));
    const glm::vec3 ownX = glm::vec3(m * glm::vec4(1, 0, 0, 0));
    const glm::vec3 ownZ = glm::vec3(m * glm::vec4(0, 0, 1, 0));
    EXPECT_NEAR(glm::length(ownX), 1.0f, 1e-5f);
    EXPECT_NEAR(ownX.z, -1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(ownZ), 3.0f, 1e-5f);
    EXPECT_NEAR(ownZ.x, 3.0f, 1e-5f);
}

} // namespace
