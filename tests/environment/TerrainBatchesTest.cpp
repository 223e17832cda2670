/*
 * Checks how many terrain patches go into one draw so that the tessellated vertices stay under a
 * limit. The table gives a level, the vertices of one patch at that level and the batch size that
 * follows; the last test pins the limit itself.
 */
#include "environment/TerrainBatches.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

struct BatchCase {
    const char* name;
    float maxLevel;
    unsigned verticesPerPatch;
    unsigned patchesPerDraw;
};

class BatchTable : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchTable, KeepsEveryDrawWithinTheDriversVertexLimit)
{
    const BatchCase& c = GetParam();
    EXPECT_EQ(terrain::maxVerticesPerPatch(c.maxLevel), c.verticesPerPatch);
    const unsigned batch = terrain::patchesPerDraw(c.maxLevel);
    EXPECT_EQ(batch, c.patchesPerDraw);
    // A single patch beyond the limit cannot be split further: it is drawn alone.
    if (c.verticesPerPatch <= terrain::maxTessellatedVerticesPerDraw) {
        EXPECT_LE(batch * c.verticesPerPatch, terrain::maxTessellatedVerticesPerDraw);
    }
    // Twice the batch must overflow: at level 16, 128 x 289 = 36992 fits and 256 x 289 = 73984
    // does not.
    EXPECT_GT((2 * batch) * c.verticesPerPatch, terrain::maxTessellatedVerticesPerDraw) << "no smaller than needed";
    EXPECT_EQ(4096u % batch, 0u) << "batches divide the grid";
}

// A patch of n segments a side has (n + 1) squared vertices: 17 x 17 = 289. Levels of one or less
// and NaN count as 2 segments, giving 9, and 1e9 is held to 1024.
INSTANTIATE_TEST_SUITE_P(Levels, BatchTable,
    ::testing::Values(
        // Measured on llvmpipe: 226 patches at level 16 are clean, 227 are not; 226 x 289 fits.
        BatchCase {"Level16", 16.0f, 289, 128}, BatchCase {"Level60", 60.0f, 3721, 16},
        // Fractional-even spacing rounds 59.5 up to 60 segments.
        BatchCase {"FractionalLevel", 59.5f, 3721, 16}, BatchCase {"DriverMaximum64", 64.0f, 4225, 8},
        BatchCase {"LevelOne", 1.0f, 9, 4096}, BatchCase {"BelowOne", 0.0f, 9, 4096},
        BatchCase {"NotANumber", std::numeric_limits<float>::quiet_NaN(), 9, 4096},
        BatchCase {"Absurd", 1e9f, 1025u * 1025u, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerrainBatches, TheMeasuredLimitSitsBetween226And227PatchesAtLevel16)
{
    const unsigned perPatch = terrain::maxVerticesPerPatch(16.0f);
    // 226 x 289 = 65314 and 227 x 289 = 65603.
    EXPECT_LE(226u * perPatch, terrain::maxTessellatedVerticesPerDraw);
    EXPECT_GT(227u * perPatch, terrain::maxTessellatedVerticesPerDraw);
}

} // namespace
