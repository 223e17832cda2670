/*
 * Checks the sky cube's vertex table, its face file names and the matrix that strips a view of its
 * translation, all without a GL context. The geometry tests read the flat float table through
 * vertex() and test it by cross and dot products. The matrix tests compare views that differ in
 * position only, then a view filled with distinct numbers.
 */
#include "environment/SkyboxGeometry.h"

#include "common/Transforms.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <cmath>
#include <string>

namespace {

// Valid for i from 0 to 35: vertex 35 reads floats 105 to 107, the last of the 108.
glm::vec3 vertex(int i)
{
    return {sky::cubeVertices[3 * i], sky::cubeVertices[3 * i + 1], sky::cubeVertices[3 * i + 2]};
}

TEST(SkyboxGeometry, IsACubeOfEdgeTwoAroundTheOrigin)
{
    for (float value : sky::cubeVertices)
        EXPECT_EQ(std::fabs(value), 1.0f);
    EXPECT_EQ(sky::cubeVertices.size(), 108u);
    EXPECT_EQ(vertex(0), glm::vec3(-1.0f, 1.0f, -1.0f));
    EXPECT_EQ(vertex(35), glm::vec3(1.0f, -1.0f, 1.0f));
}

TEST(SkyboxGeometry, EveryTriangleFacesTheCentre)
{
    // Counter-clockwise seen from inside: the normal (b - a) x (c - a) points to the centre.
    for (int t = 0; t < 12; ++t) {
        const glm::vec3 a = vertex(3 * t);
        const glm::vec3 b = vertex(3 * t + 1);
        const glm::vec3 c = vertex(3 * t + 2);
        const glm::vec3 normal = glm::cross(b - a, c - a);
        EXPECT_GT(glm::length(normal), 0.0f) << "triangle " << t;
        // The centroid points outwards from the origin, so an inward normal gives a negative
        // product: on the z = -1 face the normal is along +z.
        EXPECT_LT(glm::dot(normal, (a + b + c) / 3.0f), 0.0f) << "triangle " << t;
    }
}

TEST(SkyboxGeometry, EveryFaceIsCoveredByTwoTriangles)
{
    // Face k lies on the plane its six vertices share; the six planes appear in the table order.
    const glm::vec3 planes[6] = {{0, 0, -1}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}};
    for (int face = 0; face < 6; ++face)
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(glm::dot(vertex(6 * face + k), planes[face]), 1.0f) << "face " << face;
}

TEST(SkyboxGeometry, FacesFollowTheCubeMapTargetOrder)
{
    // The names begin with a slash because they are appended to a directory given without one.
    const char* expected[6] = {"/right.png", "/left.png", "/top.png", "/bottom.png", "/front.png", "/back.png"};
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(sky::faceFiles[i], expected[i]);
}

TEST(SkyboxGeometry, MovingTheCameraNeverMovesTheSky)
{
    const glm::vec3 target(0.3f, -0.2f, 1.0f);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::mat4 atOrigin = transforms::lookAt(glm::vec3(0.0f), target, up);
    // Eye and target shift together, so the viewing direction is the same and only the translation
    // differs.
    const glm::mat4 moved = transforms::lookAt(glm::vec3(40.0f, -7.0f, 12.0f), glm::vec3(40.0f, -7.0f, 12.0f) + target, up);
    const glm::mat4 skyA = sky::rotationOnly(atOrigin);
    const glm::mat4 skyB = sky::rotationOnly(moved);
    // Adding and subtracting 40 rounds the direction slightly, hence a tolerance here.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(skyA[c][r], skyB[c][r], 1e-6f) << c << "," << r;
    EXPECT_EQ(skyB[3], glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    // The rotation is kept.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(skyB[c][r], moved[c][r]);
}

TEST(SkyboxGeometry, RotationOnlyClearsTheBottomRowOfTheFirstColumns)
{
    glm::mat4 view(1.0f);
    // Fills in 1 to 16, column by column, so no entry starts out as the 0 expected below:
    // view[0][3] is 4 and view[3] is (13, 14, 15, 16).
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            view[c][r] = static_cast<float>(1 + 4 * c + r);
    const glm::mat4 sky = sky::rotationOnly(view);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(sky[c][3], 0.0f);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(sky[c][r], view[c][r]);
    }
    EXPECT_EQ(sky[3], glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

} // namespace
