#include "render/SplitSum.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A smooth surface seen head-on reflects all of a white sky: F0 * scale + bias = 1 for any F0.
TEST(SplitSum, ASmoothSurfaceSeenHeadOnReflectsEverything)
{
    const glm::vec2 sums = splitsum::integrate(1.0f, 0.0f, 256);
    EXPECT_NEAR(sums.x, 1.0f, 0.01f);
    EXPECT_NEAR(sums.y, 0.0f, 0.01f);
}

// The importance-sampled sums against plain quadrature of the same lobe: a wrong density, a
// wrong half-vector distribution or a wrong reflection would part them.
TEST(SplitSum, SamplingAgreesWithQuadrature)
{
    struct Case {
        float NdotV;
        float roughness;
    };
    for (const Case c : {Case {0.9f, 0.4f}, Case {0.5f, 0.5f}, Case {0.25f, 0.7f}, Case {0.7f, 1.0f},
             Case {0.1f, 0.9f}}) {
        SCOPED_TRACE(testing::Message() << "NdotV " << c.NdotV << " roughness " << c.roughness);
        const glm::vec2 sampled = splitsum::integrate(c.NdotV, c.roughness, 4096);
        const glm::vec2 reference = splitsum::integrateByQuadrature(c.NdotV, c.roughness, 512);
        EXPECT_NEAR(sampled.x, reference.x, 0.01f + 0.02f * reference.x);
        EXPECT_NEAR(sampled.y, reference.y, 0.005f + 0.02f * reference.y);
    }
}

// Energy is lost with roughness (the single-scattering lobe loses its shadowed part), never gained.
TEST(SplitSum, RougherSurfacesReflectLessAndNeverMoreThanAll)
{
    for (float NdotV : {0.2f, 0.5f, 0.95f}) {
        float previous = 2.0f;
        for (float roughness : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
            const glm::vec2 sums = splitsum::integrate(NdotV, roughness, 1024);
            const float total = sums.x + sums.y;
            EXPECT_LE(total, 1.0f + 1e-3f) << NdotV << " " << roughness;
            EXPECT_LT(total, previous + 1e-3f) << NdotV << " " << roughness;
            previous = total;
        }
    }
}

// Every sampled half vector is a unit vector in the upper hemisphere, and a smooth surface's
// are all the normal.
TEST(SplitSum, GgxSamplesAreUnitHalfVectors)
{
    for (unsigned i = 0; i < 64; ++i) {
        const glm::vec2 xi = splitsum::hammersley(i, 64);
        EXPECT_GE(xi.x, 0.0f);
        EXPECT_LT(xi.x, 1.0f);
        EXPECT_GE(xi.y, 0.0f);
        EXPECT_LT(xi.y, 1.0f);
        const glm::vec3 h = splitsum::importanceSampleGGX(xi, 0.6f);
        EXPECT_NEAR(glm::length(h), 1.0f, 1e-5f);
        EXPECT_GE(h.z, 0.0f);
        EXPECT_NEAR(splitsum::importanceSampleGGX(xi, 0.0f).z, 1.0f, 1e-6f);
    }
    // The second coordinate is the bit-reversed index: 1 -> 0.5, 2 -> 0.25, 3 -> 0.75.
    EXPECT_FLOAT_EQ(splitsum::hammersley(1, 4).y, 0.5f);
    EXPECT_FLOAT_EQ(splitsum::hammersley(2, 4).y, 0.25f);
    EXPECT_FLOAT_EQ(splitsum::hammersley(3, 4).y, 0.75f);
}

} // namespace
