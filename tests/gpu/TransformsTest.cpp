/*
 * Pins down the conventions of the matrix helpers: right-handed view space looking down -z, clip
 * depth from -1 to 1, and glm's column-first indexing. Matrices are checked either element by
 * element against the closed formula or by sending a known vector through them.
 */
#include "common/Transforms.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// glm stores columns, so the first index is the column; the failure message names both to avoid
// reading them the wrong way round.
void expectNear(const glm::mat4& actual, const glm::mat4& expected, float tolerance = 1e-5f)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual[c][r], expected[c][r], tolerance) << "row " << r << " column " << c;
}

TEST(Transforms, LookAtRowsAreSideUpAndBackward)
{
    const glm::vec3 eye(1.0f, 2.0f, 3.0f);
    const glm::mat4 view = transforms::lookAt(eye, eye + glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
    // Looking down -z with y up is the identity rotation, so only the translation remains.
    expectNear(view, transforms::translation(-eye));
    // The eye maps to the origin, the target to (0, 0, -1).
    const glm::vec4 target = view * glm::vec4(eye + glm::vec3(0, 0, -1), 1.0f);
    EXPECT_NEAR(target.z, -1.0f, 1e-6f);
}

TEST(Transforms, LookAtAlongPlusXWithDownUp)
{
    const glm::mat4 view = transforms::lookAt(glm::vec3(0), glm::vec3(1, 0, 0), glm::vec3(0, -1, 0));
    // f = +x, s = f x up = -z, u = s x f = -y.
    const glm::vec4 forward = view * glm::vec4(1, 0, 0, 0);
    // Both vectors have w = 0, so they are directions and only the rotation part of the view acts
    // on them.
    const glm::vec4 side = view * glm::vec4(0, 0, -1, 0);
    EXPECT_NEAR(forward.z, -1.0f, 1e-6f);
    EXPECT_NEAR(side.x, 1.0f, 1e-6f);
}

TEST(Transforms, PerspectiveElements)
{
    // The field of view is vertical, 60 degrees in radians, and the aspect ratio is 2. With t
    // about 0.577, p[1][1] is about 1.732 and p[0][0] half of that.
    const glm::mat4 p = transforms::perspective(1.0471973f, 2.0f, 0.1f, 1000.0f);
    const float t = std::tan(1.0471973f / 2.0f);
    EXPECT_FLOAT_EQ(p[0][0], 1.0f / (2.0f * t));
    EXPECT_FLOAT_EQ(p[1][1], 1.0f / t);
    EXPECT_FLOAT_EQ(p[2][2], -(1000.1f) / (999.9f));
    // Puts -z into w, so the later divide shrinks things with their distance in front of the eye.
    EXPECT_FLOAT_EQ(p[2][3], -1.0f);
    EXPECT_FLOAT_EQ(p[3][2], -(200.0f) / (999.9f));
    EXPECT_EQ(p[3][3], 0.0f);
    EXPECT_EQ(p[0][1], 0.0f);
}

TEST(Transforms, OrthographicElementsOfTheShadowBox)
{
    const glm::mat4 p = transforms::orthographic(-20, 20, -20, 20, 1, 90);
    EXPECT_FLOAT_EQ(p[0][0], 0.05f);
    EXPECT_FLOAT_EQ(p[1][1], 0.05f);
    // Near 1 and far 90 are distances along -z: z = -1 gives 2/89 - 91/89 = -1, and z = -90 gives
    // 180/89 - 91/89 = 1.
    EXPECT_FLOAT_EQ(p[2][2], -2.0f / 89.0f);
    EXPECT_FLOAT_EQ(p[3][2], -91.0f / 89.0f);
    EXPECT_EQ(p[3][0], 0.0f);
    EXPECT_EQ(p[3][1], 0.0f);
    EXPECT_EQ(p[3][3], 1.0f);
}

// A positive quarter turn about each axis carries x to y, y to z and z to x; a reversed sign would
// give -1 in these components.
TEST(Transforms, RotationFollowsTheRightHandRule)
{
    const float quarter = transforms::toRadians(90.0f);
    const glm::vec4 xToY = transforms::rotation(quarter, glm::vec3(0, 0, 1)) * glm::vec4(1, 0, 0, 0);
    const glm::vec4 yToZ = transforms::rotation(quarter, glm::vec3(1, 0, 0)) * glm::vec4(0, 1, 0, 0);
    const glm::vec4 zToX = transforms::rotation(quarter, glm::vec3(0, 1, 0)) * glm::vec4(0, 0, 1, 0);
    EXPECT_NEAR(xToY.y, 1.0f, 1e-6f);
    EXPECT_NEAR(yToZ.z, 1.0f, 1e-6f);
    EXPECT_NEAR(zToX.x, 1.0f, 1e-6f);
}

// Exact comparison on purpose: a factor off by even the last bit of a float fails here.
TEST(Transforms, AngleFactorsAreTheSinglePrecisionConstants)
{
    EXPECT_EQ(transforms::toRadians(1.0f), 0.017453292f);
    EXPECT_EQ(transforms::toDegrees(1.0f), 57.29578f);
}

} // namespace
