/*
 * Checks the matrices from which the shadow maps are drawn, using numbers alone and no GL. Known
 * points around a light are sent through a matrix, and the tests compare where they land: the
 * middle, the edges and the near and far ends of the sun's box and of the lamp's six faces.
 * Missing lights, a zero direction and a light straight down are covered as well, since these are
 * the inputs where the formulas could divide by zero. The last test covers how lights are stored.
 */
#include "scene/Lights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The point on which the sun's shadow box is centred; the expected eye is worked out from it.
const glm::vec3 shadowTarget(0.0f, -84.3137f, 25.0f);

DirectionalLight sunTowards(const glm::vec3& direction)
{
    DirectionalLight light;
    light.direction = direction;
    return light;
}

// Divides by w, which gives a perspective matrix its normalized coordinates and changes nothing
// for the sun's parallel projection, where w is 1. Visible points lie between -1 and 1 on each
// axis.
glm::vec3 toNdc(const glm::mat4& m, const glm::vec3& point)
{
    const glm::vec4 clip = m * glm::vec4(point, 1.0f);
    return glm::vec3(clip) / clip.w;
}

// True when no element is infinite or not a number.
bool allFinite(const glm::mat4& m)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}

TEST(DirectionalLightSpace, TargetLiesOnTheBoxAxisThirtyUnitsInFrontOfTheEye)
{
    Lights lights;
    lights.addDirectionalLight(sunTowards({-0.4f, -0.6f, -0.2f}));
    const glm::mat4 m = lights.directionalLightSpaceMatrix();
    const glm::vec3 t = toNdc(m, shadowTarget);
    EXPECT_NEAR(t.x, 0.0f, 1e-5f);
    EXPECT_NEAR(t.y, 0.0f, 1e-5f);
    // Depth runs from 1 (ndc -1) to 90 (ndc +1) units in front of the eye; T is 30 in front.
    EXPECT_NEAR(t.z, (30.0f - 1.0f) / 89.0f * 2.0f - 1.0f, 1e-5f);
}

TEST(DirectionalLightSpace, DepthRangeRunsFromOneToNinetyAlongTheLight)
{
    Lights lights;
    lights.addDirectionalLight(sunTowards({-0.4f, -0.6f, -0.2f}));
    const glm::mat4 m = lights.directionalLightSpaceMatrix();
    const glm::vec3 n = glm::normalize(glm::vec3(-0.4f, -0.6f, -0.2f));
    // The eye stands 30 back from the target against the light. The direction has length 0.748, so
    // n is about (-0.535, -0.802, -0.267), and 30 steps back give the three coordinates below.
    const glm::vec3 eye = shadowTarget - 30.0f * n;
    EXPECT_NEAR(eye.x, 16.0357f, 1e-3f);
    EXPECT_NEAR(eye.y, -60.2602f, 1e-3f);
    EXPECT_NEAR(eye.z, 33.0178f, 1e-3f);
    EXPECT_NEAR(toNdc(m, eye + 1.0f * n).z, -1.0f, 1e-5f);
    EXPECT_NEAR(toNdc(m, eye + 90.0f * n).z, 1.0f, 1e-5f);
    // Closer than the near plane or beyond the far plane falls outside.
    EXPECT_LT(toNdc(m, eye + 0.5f * n).z, -1.0f);
    // The far end is tested as well as the near one, so a range that is too long fails too.
    EXPECT_GT(toNdc(m, eye + 95.0f * n).z, 1.0f);
}

TEST(DirectionalLightSpace, BoxIsFortyUnitsAcrossInEveryDirectionAcrossTheLight)
{
    Lights lights;
    lights.addDirectionalLight(sunTowards({-0.4f, -0.6f, -0.2f}));
    const glm::mat4 m = lights.directionalLightSpaceMatrix();
    const glm::vec3 n = glm::normalize(glm::vec3(-0.4f, -0.6f, -0.2f));
    // a and b are unit vectors at right angles to the light and to each other. The cross product
    // with the x axis works because this light is not parallel to it.
    const glm::vec3 a = glm::normalize(glm::cross(n, glm::vec3(1.0f, 0.0f, 0.0f)));
    const glm::vec3 b = glm::cross(n, a);
    // Goes around a circle of radius 20, half the box's width. The distance from the middle is
    // compared rather than x and y, so the test holds however the box is rolled about the light's
    // axis.
    for (float angle = 0.0f; angle < 6.28f; angle += 0.5f) {
        const glm::vec3 across = 20.0f * (std::cos(angle) * a + std::sin(angle) * b);
        const glm::vec3 ndc = toNdc(m, shadowTarget + across);
        EXPECT_NEAR(std::hypot(ndc.x, ndc.y), 1.0f, 1e-4f) << "angle " << angle;
    }
}

class DirectionScale : public ::testing::TestWithParam<float> {};

// The direction is normalized before use. Without that, a vector ten times as long would move the
// eye ten times as far from the target.
TEST_P(DirectionScale, LengthOfTheDirectionDoesNotMatter)
{
    Lights reference;
    reference.addDirectionalLight(sunTowards({-0.4f, -0.6f, -0.2f}));
    Lights scaled;
    scaled.addDirectionalLight(sunTowards(glm::vec3(-0.4f, -0.6f, -0.2f) * GetParam()));
    const glm::mat4 a = reference.directionalLightSpaceMatrix();
    const glm::mat4 b = scaled.directionalLightSpaceMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(a[c][r], b[c][r], 1e-5f) << "row " << r << " column " << c;
}

INSTANTIATE_TEST_SUITE_P(Scales, DirectionScale, ::testing::Values(10.0f, 0.1f, 3.7f));

TEST(DirectionalLightSpace, OnlyTheFirstDirectionalLightCounts)
{
    Lights one;
    one.addDirectionalLight(sunTowards({-0.4f, -0.6f, -0.2f}));
    Lights two;
    two.addDirectionalLight(sunTowards({-0.4f, -0.6f, -0.2f}));
    two.addDirectionalLight(sunTowards({0.7f, -0.2f, 0.1f}));
    ASSERT_EQ(two.directionalLights.size(), 2u);
    // Compared exactly, since the same first light must lead through the same arithmetic.
    EXPECT_EQ(one.directionalLightSpaceMatrix(), two.directionalLightSpaceMatrix());
}

// A light along the y axis is parallel to the usual up vector. Their cross product is then zero,
// and normalizing it would fill the matrix with NaN, so another up vector is needed.
TEST(DirectionalLightSpace, StraightDownStillGivesAUsableMatrix)
{
    Lights lights;
    lights.addDirectionalLight(sunTowards({0.0f, -1.0f, 0.0f}));
    const glm::mat4 m = lights.directionalLightSpaceMatrix();
    // Stops here if the matrix is broken, as the comparisons after it would say little.
    ASSERT_TRUE(allFinite(m));
    const glm::vec3 t = toNdc(m, shadowTarget);
    EXPECT_NEAR(t.x, 0.0f, 1e-5f);
    EXPECT_NEAR(t.y, 0.0f, 1e-5f);
    // A point 10 below the target lies 40 in front of the eye.
    EXPECT_NEAR(toNdc(m, shadowTarget + glm::vec3(0.0f, -10.0f, 0.0f)).z, (40.0f - 1.0f) / 89.0f * 2.0f - 1.0f, 1e-5f);
}

// Normalizing a zero vector divides by zero. The identity is returned instead, also when there is
// no directional light.
TEST(DirectionalLightSpace, MissingOrZeroDirectionGivesTheIdentityInsteadOfNaN)
{
    EXPECT_EQ(Lights().directionalLightSpaceMatrix(), glm::mat4(1.0f));
    Lights zero;
    zero.addDirectionalLight(sunTowards({0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(zero.directionalLightSpaceMatrix(), glm::mat4(1.0f));
}

struct CubeFaceCase {
    const char* name;
    glm::vec3 forward;
    glm::vec3 up;
};

// In the order of GL's cube map faces, +X, -X, +Y, -Y, +Z, -Z. The tests use a row's index as the
// index of the matrix, so the rows must not be moved.
const CubeFaceCase cubeFaceCases[] = {
    {"PositiveX", {1, 0, 0}, {0, -1, 0}},
    {"NegativeX", {-1, 0, 0}, {0, -1, 0}},
    {"PositiveY", {0, 1, 0}, {0, 0, 1}},
    {"NegativeY", {0, -1, 0}, {0, 0, -1}},
    {"PositiveZ", {0, 0, 1}, {0, -1, 0}},
    {"NegativeZ", {0, 0, -1}, {0, -1, 0}},
};

class CubeFaces : public ::testing::TestWithParam<int> {};

// Runs once for each face and uses points measured from the lamp, so the expected results do not
// depend on where the lamp stands.
TEST_P(CubeFaces, FaceLooksAlongItsAxisWithItsUpVector)
{
    const int face = GetParam();
    const CubeFaceCase& c = cubeFaceCases[face];
    PointLight lamp;
    lamp.position = glm::vec3(5.8f, -80.0f, 19.4f);
    Lights lights;
    lights.addPointLight(lamp);
    const std::vector<glm::mat4> matrices = lights.pointShadowMatrices();
    ASSERT_EQ(matrices.size(), 6u);
    const glm::mat4& m = matrices[static_cast<size_t>(face)];

    // The face's axis lands in the middle of the face, its distance in w.
    const glm::vec4 ahead = m * glm::vec4(lamp.position + 5.0f * c.forward, 1.0f);
    EXPECT_NEAR(ahead.x / ahead.w, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y / ahead.w, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.w, 5.0f, 1e-4f);
    // The up vector points to the top of the face, and a 90 degree view reaches its edge at 45 degrees.
    const glm::vec3 top = toNdc(m, lamp.position + 5.0f * c.forward + 5.0f * c.up);
    EXPECT_NEAR(top.x, 0.0f, 1e-5f);
    EXPECT_NEAR(top.y, 1.0f, 1e-5f);
    // Near 1 and far 25.
    EXPECT_NEAR(toNdc(m, lamp.position + 1.0f * c.forward).z, -1.0f, 1e-5f);
    EXPECT_NEAR(toNdc(m, lamp.position + 25.0f * c.forward).z, 1.0f, 1e-4f);
}

// The upper end of the range is not included, so the faces are 0 to 5.
INSTANTIATE_TEST_SUITE_P(SixFaces, CubeFaces, ::testing::Range(0, 6),
    [](const auto& info) { return std::string(cubeFaceCases[info.param].name); });

TEST(PointShadowMatrices, ProjectionElementsAndOnlyTheFirstLamp)
{
    PointLight first;
    first.position = glm::vec3(1.0f, 2.0f, 3.0f);
    PointLight second;
    second.position = glm::vec3(-7.0f, 0.0f, 9.0f);
    Lights lights;
    lights.addPointLight(first);
    lights.addPointLight(second);
    const std::vector<glm::mat4> matrices = lights.pointShadowMatrices();
    ASSERT_EQ(matrices.size(), 6u);
    // Face +Z looks straight along z, so the view is a pure rotation of 180 degrees about z
    // plus translation and the projection elements show through.
    const glm::mat4 m = matrices[4];
    // A 90 degree view has 1 / tan(45) = 1 on both axes. The half turn about z changes the signs,
    // so the absolute value is compared.
    EXPECT_NEAR(std::fabs(m[0][0]), 1.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(m[1][1]), 1.0f, 1e-6f);
    // (far + near) / (far - near) with 25 and 1 is 26 / 24, about 1.083. Indices are column first,
    // so m[2][3] is what z adds to w.
    EXPECT_NEAR(m[2][2], 26.0f / 24.0f, 1e-6f); // -(-26/24) after the view's z flip
    EXPECT_NEAR(m[2][3], 1.0f, 1e-6f);
    // A point 2 ahead of the first lamp has w = 2. Seen from the second lamp, at z = 9, the same
    // point at z = 5 would give w = -4.
    const glm::vec4 lampAhead = m * glm::vec4(first.position + glm::vec3(0, 0, 2), 1.0f);
    EXPECT_NEAR(lampAhead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(lampAhead.w, 2.0f, 1e-5f);
}

// There are either six matrices or none, so a caller has to check before it takes one by index.
TEST(PointShadowMatrices, WithoutAPointLightTheArrayIsEmpty)
{
    EXPECT_TRUE(Lights().pointShadowMatrices().empty());
}

// The same variable is changed and added again. The first entry keeps its old direction, which
// shows that the container holds copies and not references to the caller's light.
TEST(LightsContainer, AddingCopiesInInsertionOrder)
{
    Lights lights;
    DirectionalLight sun = sunTowards({1.0f, -1.0f, 0.0f});
    lights.addDirectionalLight(sun);
    sun.direction = glm::vec3(0.0f, -1.0f, 1.0f);
    lights.addDirectionalLight(sun);
    ASSERT_EQ(lights.directionalLights.size(), 2u);
    EXPECT_EQ(lights.directionalLights[0].direction, glm::vec3(1.0f, -1.0f, 0.0f));
    EXPECT_EQ(lights.directionalLights[1].direction, glm::vec3(0.0f, -1.0f, 1.0f));

    PointLight lamp;
    lamp.attenuation = glm::vec3(1.0f, 0.09f, 0.032f);
    lights.addPointLight(lamp);
    // Changed after the light was added, so this must not reach the stored one.
    lamp.attenuation = glm::vec3(2.0f);
    ASSERT_EQ(lights.pointLights.size(), 1u);
    EXPECT_EQ(lights.pointLights[0].attenuation, glm::vec3(1.0f, 0.09f, 0.032f));
}

} // namespace
