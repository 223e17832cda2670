/*
 * Checks the material rules with two tables of cases. One turns metalness and roughness into a
 * specular strength and a shininess exponent, the other turns an alpha mode string and a cutoff
 * into the cut and the mode. Each row holds its inputs beside the expected results and runs as a
 * test of its own name.
 */
#include "model/MaterialRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct SurfaceCase {
    const char* name;
    float metallic;
    float roughness;
    float specular;
    float shininess;
};

class SurfaceTable : public ::testing::TestWithParam<SurfaceCase> {};

TEST_P(SurfaceTable, SpecularStrengthAndShininessFollowMetalnessAndRoughness)
{
    const SurfaceCase& c = GetParam();
    EXPECT_NEAR(materialrules::specularStrength(c.metallic, c.roughness), c.specular, 1e-6f);
    // The tolerance scales with the expected exponent: about 0.01 at 1024, but 0.00001 at 1.
    EXPECT_NEAR(materialrules::shininessFromRoughness(c.roughness), c.shininess, c.shininess * 1e-5f);
}

// The expected strengths fit (0.04 + 0.96 * metallic) * (1 - roughness), so half metal at
// roughness 0.25 gives 0.52 * 0.75 = 0.39. The exponents fit 2 / roughness^4 - 2 held between 1
// and 1024, so roughness 1 gives 1 and not 0.
INSTANTIATE_TEST_SUITE_P(Surfaces, SurfaceTable,
    ::testing::Values(SurfaceCase {"RoughDielectric", 0.0f, 1.0f, 0.0f, 1.0f},
        SurfaceCase {"HalfRoughDielectric", 0.0f, 0.5f, 0.02f, 30.0f},
        SurfaceCase {"HalfRoughMetal", 1.0f, 0.5f, 0.5f, 30.0f},
        SurfaceCase {"HalfMetalQuarterRough", 0.5f, 0.25f, 0.39f, 510.0f},
        // a = 0.09, 2 / a^2 - 2 = 244.9
        SurfaceCase {"FairlySmooth", 0.0f, 0.3f, 0.028f, 2.0f / (0.09f * 0.09f) - 2.0f},
        // Mirror-smooth would be an infinite exponent: held at the cap.
        SurfaceCase {"MirrorMetal", 1.0f, 0.0f, 1.0f, 1024.0f},
        SurfaceCase {"OutOfRangeIsClamped", 2.0f, -1.0f, 1.0f, 1024.0f},
        SurfaceCase {"NotANumberCountsAsZero", NAN, NAN, 0.04f, 1024.0f}),
    [](const auto& info) { return std::string(info.param.name); });

struct AlphaCase {
    const char* name;
    const char* mode;
    float cutoff;
    float expected;
    AlphaMode expectedMode;
};

class AlphaTable : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(AlphaTable, AlphaModeGivesTheCut)
{
    const AlphaCase& c = GetParam();
    EXPECT_EQ(materialrules::alphaCutoff(c.mode, c.cutoff), c.expected);
    EXPECT_EQ(materialrules::alphaModeOf(c.mode), c.expectedMode);
}

// Mode names are matched with their case, so "mask" counts as unknown and its cutoff is ignored.
INSTANTIATE_TEST_SUITE_P(Modes, AlphaTable,
    ::testing::Values(AlphaCase {"OpaqueCutsNothing", "OPAQUE", 0.7f, 0.0f, AlphaMode::Opaque},
        AlphaCase {"MaskCutsAtItsCutoff", "MASK", 0.3f, 0.3f, AlphaMode::Mask},
        AlphaCase {"MaskWithoutCutoffUsesTheDefault", "MASK", NAN, 0.5f, AlphaMode::Mask},
        AlphaCase {"MaskCutoffAboveOneIsOne", "MASK", 3.0f, 1.0f, AlphaMode::Mask},
        AlphaCase {"BlendCutsNothing", "BLEND", 0.9f, 0.0f, AlphaMode::Blend},
        AlphaCase {"UnknownModeIsOpaque", "mask", 0.3f, 0.0f, AlphaMode::Opaque}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
