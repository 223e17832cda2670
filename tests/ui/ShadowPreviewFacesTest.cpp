/*
 * Checks two functions, one that clamps a cube face number and one that returns a face's direction
 * vectors. The main test turns texel positions into directions with those vectors and sends them
 * through a separate lookup, which has to give back the same face and position. The other tests
 * pin how face numbers outside 0 to 5 are brought into range.
 */
#include "ui/ShadowPreviewFaces.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct FaceHit {
    int face;
    float s;
    float t;
};

// The GL's face selection for a cube map lookup, written out on its own (major axis, then sc
// and tc per face), independent of the basis under test.
FaceHit lookUp(const glm::vec3& r)
{
    // Ties go to x, then to y, because of the >= tests below. The zero vector must not be passed
    // in: ma would be 0 and s and t would become NaN.
    const float ax = std::fabs(r.x), ay = std::fabs(r.y), az = std::fabs(r.z);
    int face = 0;
    float sc = 0.0f, tc = 0.0f, ma = 0.0f;
    if (ax >= ay && ax >= az) {
        face = r.x >= 0.0f ? 0 : 1;
        sc = r.x >= 0.0f ? -r.z : r.z;
        tc = -r.y;
        ma = ax;
    } else if (ay >= az) {
        face = r.y >= 0.0f ? 2 : 3;
        sc = r.x;
        tc = r.y >= 0.0f ? r.z : -r.z;
        ma = ay;
    } else {
        face = r.z >= 0.0f ? 4 : 5;
        sc = r.z >= 0.0f ? r.x : -r.x;
        tc = -r.y;
        ma = az;
    }
    // Moves sc / ma from -1..1 to 0..1. For r = (1, 0, 0.4) the face is 0 and sc is -0.4, so s =
    // 0.5 * 0.6 = 0.3.
    return {face, 0.5f * (sc / ma + 1.0f), 0.5f * (tc / ma + 1.0f)};
}

TEST(ShadowPreviewFaces, ClampKeepsValidFacesAndClampsTheRest)
{
    const struct {
        int given;
        int expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {-1, 0}, {-100, 0}, {6, 5}, {1000, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(clampCubeFace(c.given), c.expected) << "face " << c.given;
}

// Every point of every face's basis must land on that face, at the same (s, t).
TEST(ShadowPreviewFaces, BasisDirectionsLandOnTheirFaceAtTheirTexel)
{
    // The samples stay off 0 and 1, where a direction lies on the edge between two faces and the
    // tie rule would pick the face.
    const float samples[] = {0.05f, 0.3f, 0.5f, 0.7f, 0.95f};
    for (int face = 0; face < 6; ++face) {
        const CubeFaceBasis basis = cubeFaceBasis(face);
        for (float s : samples)
            for (float t : samples) {
                const glm::vec3 direction = basis.major + (2.0f * s - 1.0f) * basis.sAxis + (2.0f * t - 1.0f) * basis.tAxis;
                const FaceHit hit = lookUp(direction);
                EXPECT_EQ(hit.face, face) << "s " << s << " t " << t;
                EXPECT_NEAR(hit.s, s, 1e-6f) << "face " << face << " t " << t;
                EXPECT_NEAR(hit.t, t, 1e-6f) << "face " << face << " s " << s;
            }
    }
}

TEST(ShadowPreviewFaces, OutOfRangeFacesUseTheClampedBasis)
{
    const struct {
        int given;
        int clamped;
    } cases[] = {{-1, 0}, {7, 5}};
    for (const auto& c : cases) {
        const CubeFaceBasis expected = cubeFaceBasis(c.clamped);
        const CubeFaceBasis basis = cubeFaceBasis(c.given);
        EXPECT_EQ(basis.major, expected.major) << "face " << c.given;
        EXPECT_EQ(basis.sAxis, expected.sAxis) << "face " << c.given;
        EXPECT_EQ(basis.tAxis, expected.tAxis) << "face " << c.given;
    }
}

} // namespace
