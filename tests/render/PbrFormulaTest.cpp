#include "render/PbrFormula.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace pbrformula;

TEST(PbrFormula, EveryByteSurvivesDecodeAndEncode)
{
    for (int i = 0; i < 256; ++i) {
        const float encoded = static_cast<float>(i) / 255.0f;
        EXPECT_EQ(std::lround(linearToSrgb(srgbToLinear(encoded)) * 255.0f), i) << i;
    }
}

TEST(PbrFormula, SrgbCurveAtKnownPoints)
{
    // A linear 0.214 is mid grey on the display; the curve is linear near black.
    EXPECT_NEAR(linearToSrgb(0.214f), 0.5f, 0.002f);
    EXPECT_NEAR(srgbToLinear(0.5f), 0.214f, 0.001f);
    EXPECT_NEAR(linearToSrgb(0.002f), 0.002f * 12.92f, 1e-6f);
    EXPECT_NEAR(linearToSrgb(2.0f), 1.0f, 1e-6f) << "clipped at white";
}

// At normal incidence Fresnel is F0: a white metal reflects all of a mirror's peak, a white
// dielectric 4 % of it plus its diffuse part.
TEST(PbrFormula, MetalAndDielectricTakeTheirReflectanceFromTheirOwnF0)
{
    const glm::vec3 n(0.0f, 0.0f, 1.0f);
    const glm::vec3 base(0.9f, 0.2f, 0.1f);
    const glm::vec3 metal = brdfTimesCosine(n, n, n, base, 1.0f, 0.5f);
    const glm::vec3 dielectric = brdfTimesCosine(n, n, n, base, 0.0f, 0.5f);
    const float alpha = 0.25f;
    const float peak = 1.0f / (pi * alpha * alpha) * 0.25f; // D at the peak times V at n = v = l
    EXPECT_NEAR(metal.r, 0.9f * peak, 1e-4f);
    EXPECT_NEAR(metal.g, 0.2f * peak, 1e-4f);
    EXPECT_NEAR(dielectric.r, 0.96f * 0.9f / pi + 0.04f * peak, 1e-4f);
    EXPECT_NEAR(dielectric.b, 0.96f * 0.1f / pi + 0.04f * peak, 1e-4f);
    EXPECT_EQ(brdfTimesCosine(n, n, -n, base, 0.0f, 0.5f), glm::vec3(0.0f)) << "light from behind";
}

TEST(PbrFormula, NeutralToneMapKeepsDarkToneAndBringsBrightUnderWhite)
{
    const glm::vec3 mid = neutralToneMap(glm::vec3(0.5f));
    EXPECT_NEAR(mid.r, 0.46f, 1e-5f) << "0.04 taken off, nothing compressed";
    float last = 0.0f;
    for (float x : {1.0f, 2.0f, 4.0f, 16.0f}) {
        const glm::vec3 mapped = neutralToneMap(glm::vec3(x));
        EXPECT_LT(mapped.r, 1.0f);
        EXPECT_GT(mapped.r, last);
        last = mapped.r;
    }
}

} // namespace
