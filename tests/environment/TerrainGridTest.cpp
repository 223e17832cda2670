/*
 * Checks the terrain arithmetic without a GL context: map pixels to world units, world units to a
 * grid of patch corners, a world position back to a pixel, and a red sample to a height. The steps
 * share one convention, a world centred on the origin and spanning half its extent to each side.
 * Tables hold the single points, and separate tests cover properties of the whole grid, such as
 * its size and the corners neighbours share.
 */
#include "environment/TerrainGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

TEST(TerrainGrid, ExtentIsTruncatedHalfThePixels)
{
    EXPECT_EQ(terrain::worldExtent(1024, 0.5f), 512);
    EXPECT_EQ(terrain::worldExtent(1025, 0.5f), 512);
    EXPECT_EQ(terrain::worldExtent(1, 0.5f), 0);
    EXPECT_EQ(terrain::worldExtent(0, 0.5f), 0);
}

TEST(TerrainGrid, HasFourPointsOfFiveFloatsPerPatch)
{
    // The number of floats depends on the resolution alone: 64 x 64 x 4 x 5 = 81920. The extents
    // only move the points.
    EXPECT_EQ(terrain::buildPatchGrid(512, 512, 64).size(), 81920u);
    EXPECT_EQ(terrain::buildPatchGrid(10, 10, 3).size(), 3u * 3u * 4u * 5u);
}

// The index counts control points, not floats, so the test multiplies it by 5 to find x.
struct PointCase {
    const char* name;
    unsigned index; // control point
    float x, y, z, u, v;
};

class GridPointTable : public ::testing::TestWithParam<PointCase> {};

// A 1024 x 1024 map: 512 x 512 units from -256 to 256, patches 8 units wide.
TEST_P(GridPointTable, PlacesControlPointsOnTheCentredGrid)
{
    const PointCase& c = GetParam();
    const std::vector<float> grid = terrain::buildPatchGrid(512, 512, 64);
    const float* p = &grid[c.index * 5];
    EXPECT_FLOAT_EQ(p[0], c.x);
    EXPECT_FLOAT_EQ(p[1], c.y);
    EXPECT_FLOAT_EQ(p[2], c.z);
    EXPECT_FLOAT_EQ(p[3], c.u);
    EXPECT_FLOAT_EQ(p[4], c.v);
}

// Within a patch, point 1 steps along x, point 2 along z and point 3 along both; a step is 512 /
// 64 = 8 units and 1 / 64 = 0.015625 in texture space. Points 2 and 4 coincide because corners are
// repeated per patch rather than shared. The last index is 4 x 4096 - 1 = 16383, which must land
// exactly on the far edge.
INSTANTIATE_TEST_SUITE_P(Points, GridPointTable,
    ::testing::Values(PointCase {"FirstCorner", 0, -256.0f, 0.0f, -256.0f, 0.0f, 0.0f},
        PointCase {"AlongX", 1, -248.0f, 0.0f, -256.0f, 0.015625f, 0.0f},
        PointCase {"AlongZ", 2, -256.0f, 0.0f, -248.0f, 0.0f, 0.015625f},
        PointCase {"OppositeCorner", 3, -248.0f, 0.0f, -248.0f, 0.015625f, 0.015625f},
        // Patch (0, 1) follows patch (0, 0): j is the inner loop and moves along z.
        PointCase {"SecondPatchStartsAlongZ", 4, -256.0f, 0.0f, -248.0f, 0.0f, 0.015625f},
        // Patch (1, 0) begins at point 4 x 64.
        PointCase {"SecondRowOfPatches", 256, -248.0f, 0.0f, -256.0f, 0.015625f, 0.0f},
        PointCase {"LastPoint", 16383, 256.0f, 0.0f, 256.0f, 1.0f, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Guards against using one side's extent for both axes: half of 512 is 256 along x, while half of
// 150 is 75 along z.
TEST(TerrainGrid, UnevenSidesUseTheirOwnExtent)
{
    // A 1025 x 301 map: 512 wide and 150 deep.
    const std::vector<float> grid = terrain::buildPatchGrid(terrain::worldExtent(1025, 0.5f), terrain::worldExtent(301, 0.5f), 64);
    EXPECT_FLOAT_EQ(grid[0], -256.0f);
    EXPECT_FLOAT_EQ(grid[2], -75.0f);
    EXPECT_FLOAT_EQ(grid[16383 * 5 + 0], 256.0f);
    EXPECT_FLOAT_EQ(grid[16383 * 5 + 2], 75.0f);
    // Point (0, 1) of a 150-deep grid: 150 x 1 / 64 - 75, formed in float.
    EXPECT_FLOAT_EQ(grid[2 * 5 + 2], 150.0f / 64.0f - 75.0f);
}

// Compares bit for bit, since corners that differ even in the last digit can open cracks along the
// seam between two patches.
TEST(TerrainGrid, NeighboursRepeatTheirSharedCornersExactly)
{
    const std::vector<float> grid = terrain::buildPatchGrid(333, 517, 64);
    // Patch (i, j)'s point 1 is patch (i+1, j)'s point 0; its point 2 is patch (i, j+1)'s point 0.
    for (unsigned i = 0; i + 1 < 64; i += 7) {
        for (unsigned j = 0; j + 1 < 64; j += 5) {
            // The outer index moves along x, so adding 64 to the patch number reaches the next
            // patch along x and adding 1 the next along z.
            const unsigned patch = 64 * i + j;
            for (unsigned f = 0; f < 5; ++f) {
                EXPECT_EQ(grid[(4 * patch + 1) * 5 + f], grid[(4 * (patch + 64)) * 5 + f]);
                EXPECT_EQ(grid[(4 * patch + 2) * 5 + f], grid[(4 * (patch + 1)) * 5 + f]);
            }
        }
    }
}

struct PixelCase {
    const char* name;
    float x;
    float z;
    int column;
    int row;
};

class HeightPixelTable : public ::testing::TestWithParam<PixelCase> {};

// A 1024 x 512 map: 512 x 256 units.
TEST_P(HeightPixelTable, FindsTheNearestPixelClampedToTheEdges)
{
    const PixelCase& c = GetParam();
    // Arguments are world width and depth, then pixel columns and rows, then the position. Two
    // pixels cover one unit here, so x = 0 gives (0 + 256) x 2 = 512.
    const terrain::PixelIndex pixel = terrain::heightPixelAt(512, 256, 1024, 512, c.x, c.z);
    EXPECT_EQ(pixel.column, c.column);
    EXPECT_EQ(pixel.row, c.row);
}

// Converting NaN, infinity or an out-of-range float to an int is undefined in C++, so the position
// has to be bounded while it is still a float. NaN also fails every ordered comparison, and an
// ordinary clamp lets it through; the expected pixel for it is 0.
const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

// "Nearest" means cut down, not rounded: z = -127.6 gives 0.4 x 2 = 0.8 and stays in row 0, while
// -127.5 gives exactly 1. The far corner computes 1024 and is held at 1023.
INSTANTIATE_TEST_SUITE_P(Points, HeightPixelTable,
    ::testing::Values(PixelCase {"Centre", 0.0f, 0.0f, 512, 256}, PixelCase {"NearCorner", -256.0f, -128.0f, 0, 0},
        PixelCase {"FarCorner", 256.0f, 128.0f, 1023, 511}, PixelCase {"BeyondNearCorner", -1000.0f, -300.0f, 0, 0},
        PixelCase {"BeyondFarCorner", 1000.0f, 300.0f, 1023, 511},
        PixelCase {"InsideOnePixel", -255.9f, -127.6f, 0, 0}, PixelCase {"NextPixel", -255.5f, -127.5f, 1, 1},
        PixelCase {"MixedEdges", 300.0f, -300.0f, 1023, 0}, PixelCase {"NotANumber", nan, nan, 0, 0},
        PixelCase {"Infinite", inf, -inf, 1023, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerrainGrid, AMapWithoutExtentReadsPixelZero)
{
    // No map at all, and a map one pixel wide (extent 0 but one column): never a division by zero.
    EXPECT_EQ(terrain::heightPixelAt(0, 0, 0, 0, 5.0f, -5.0f).column, 0);
    EXPECT_EQ(terrain::heightPixelAt(0, 0, 0, 0, 5.0f, -5.0f).row, 0);
    // Only the width is degenerate here. The depth still works normally: (0 + 5) / 10 x 20 = row
    // 10.
    const terrain::PixelIndex thin = terrain::heightPixelAt(0, 10, 1, 20, 0.0f, 0.0f);
    EXPECT_EQ(thin.column, 0);
    EXPECT_EQ(thin.row, 10);
}

struct SampleCase {
    const char* name;
    int value;
    float height;
};

class HeightSampleTable : public ::testing::TestWithParam<SampleCase> {};

// The sample is a red byte scaled to 0..1, and the height is sample x 100 - 100. For 128 that is
// 0.50196 x 100 - 100 = -49.80392, so the ground lies between -100 and 0.
TEST_P(HeightSampleTable, MapsRedToHeight)
{
    const SampleCase& c = GetParam();
    EXPECT_NEAR(terrain::heightFromSample(static_cast<float>(c.value) / 255.0f), c.height, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Values, HeightSampleTable,
    ::testing::Values(SampleCase {"White", 255, 0.0f}, SampleCase {"Black", 0, -100.0f},
        SampleCase {"MidGrey", 128, -49.80392f}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
