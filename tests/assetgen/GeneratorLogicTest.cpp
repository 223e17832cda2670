/*
 * Tests the asset generator's building blocks one at a time, without producing the whole pack:
 * noise, DDS encoding, terrain heights, skin weights, the skeleton, mesh winding, export
 * conversions and file writing. Most tests compute a small input and check a property that must
 * hold for all output, such as tiling, unit length or outward faces, so the artwork can be tuned
 * without rewriting them. A few pin exact values, which have to change together with the
 * generator.
 */
#include "DdsWriter.h"
#include "ExportOptions.h"
#include "FileOutput.h"
#include "Heightmap.h"
#include "Humanoid.h"
#include "MeshBuilder.h"
#include "Noise.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <filesystem>

namespace {

using namespace assetgen;

// Shifting x or y by one full period must give the same value up to rounding, which is what makes
// a texture repeat without a seam. The uneven steps 0.37 and 0.41 sample many different positions
// between whole numbers.
TEST(NoiseTest, PeriodicNoiseTilesAndStaysInRange)
{
    for (int period : {4, 8, 64}) {
        for (float x = 0.0f; x < 3.0f; x += 0.37f)
            for (float y = 0.0f; y < 3.0f; y += 0.41f) {
                const float a = fbm(x, y, period, 4, 7u);
                EXPECT_NEAR(a, fbm(x + static_cast<float>(period), y, period, 4, 7u), 1e-5f);
                EXPECT_NEAR(a, fbm(x, y + static_cast<float>(period), period, 4, 7u), 1e-5f);
                EXPECT_GE(a, 0.0f);
                EXPECT_LE(a, 1.0f);
            }
    }
    // Different seeds give different fields; the same seed gives the same value.
    EXPECT_NE(valueNoise(1.3f, 2.7f, 0, 1u), valueNoise(1.3f, 2.7f, 0, 2u));
    EXPECT_EQ(valueNoise(1.3f, 2.7f, 0, 1u), valueNoise(1.3f, 2.7f, 0, 1u));
}

TEST(DdsWriterTest, HeaderAndFullMipChainSizes)
{
    // The bytes count only the block data after the header. A level smaller than 4x4 still takes
    // one whole block, so the 4x4 image with its levels 4x4, 2x2 and 1x1 needs 3 * 8 = 24 bytes.
    struct Case { int w, h; DxtFormat f; int levels; std::size_t bytes; };
    // 16x8: levels 16x8, 8x4, 4x2, 2x1, 1x1 -> blocks 4x2, 2x1, 1, 1, 1.
    const Case cases[] = {{16, 8, DxtFormat::Dxt1, 5, (8 + 2 + 1 + 1 + 1) * 8u}, {16, 8, DxtFormat::Dxt5, 5, (8 + 2 + 1 + 1 + 1) * 16u},
                          {4, 4, DxtFormat::Dxt1, 3, 3 * 8u}};
    for (const Case& c : cases) {
        Image img(c.w, c.h, 4);
        // Gives neighbouring bytes different values; the cast wraps them at 256.
        for (std::size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = static_cast<std::uint8_t>(i * 37);
        const std::vector<std::uint8_t> dds = encodeDds(img, c.f, false);
        // A DDS file starts with 4 bytes of magic and a 124-byte header, 128 together.
        ASSERT_EQ(dds.size(), 128 + c.bytes);
        EXPECT_EQ(std::string(dds.begin(), dds.begin() + 4), "DDS ");
        // Reads a little-endian 32-bit field. Offsets count from the start of the file, magic
        // included: 12 is the height, 16 the width, 28 the number of levels, and 84 to 87 hold the
        // format code, DXT1 or DXT5.
        auto u32 = [&](int o) { return dds[o] | dds[o + 1] << 8 | dds[o + 2] << 16 | dds[o + 3] << 24; };
        EXPECT_EQ(u32(12), c.h);
        EXPECT_EQ(u32(16), c.w);
        EXPECT_EQ(u32(28), c.levels);
        EXPECT_EQ(dds[84], 'D');
        EXPECT_EQ(dds[87], c.f == DxtFormat::Dxt1 ? '1' : '5');
    }
}

// Averaging unit vectors that point in different directions gives a shorter one, so the smaller
// level must be normalised again after averaging.
TEST(DdsWriterTest, NormalMipsStayUnitLength)
{
    Image img(8, 8, 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const glm::vec3 n = glm::normalize(glm::vec3((x - 3.5f) * 0.3f, (y - 3.5f) * 0.2f, 1.0f));
            std::uint8_t* p = img.at(x, y);
            // Maps each component from [-1, 1] to a byte, with 0 landing near the middle; the
            // check below reverses this with p / 127.5 - 1.
            p[0] = toByte(n.x * 0.5f + 0.5f); p[1] = toByte(n.y * 0.5f + 0.5f); p[2] = toByte(n.z * 0.5f + 0.5f); p[3] = 255;
        }
    const Image half = downsample(img, true);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const std::uint8_t* p = half.at(x, y);
            const glm::vec3 n(p[0] / 127.5f - 1.0f, p[1] / 127.5f - 1.0f, p[2] / 127.5f - 1.0f);
            // The tolerance leaves room for rounding to bytes, where one step is about 0.008.
            EXPECT_NEAR(glm::length(n), 1.0f, 0.02f);
        }
}

TEST(HeightmapTest, SmoothNearTheTownAndMountainousAtTheEdges)
{
    // Nowhere within 150 units of the town does the ground step by more than 2 values per pixel.
    float maxStep = 0.0f, maxValue = 0.0f;
    // Half a unit is one pixel of the height map, so the loops visit 512 * 2 = 1024 positions per
    // axis.
    for (float z = -256.0f; z < 256.0f; z += 0.5f)
        for (float x = -256.0f; x < 256.0f; x += 0.5f) {
            const float v = heightValueAt(x, z);
            maxValue = std::max(maxValue, v);
            // The town's centre is at x = 0, z = 20, not at the origin.
            if (std::hypot(x, z - 20.0f) < 150.0f) {
                // Comparing with the next pixel in x and z is enough, because the previous ones
                // made the same comparison when it was their turn.
                maxStep = std::max(maxStep, std::fabs(heightValueAt(x + 0.5f, z) - v));
                maxStep = std::max(maxStep, std::fabs(heightValueAt(x, z + 0.5f) - v));
            }
        }
    EXPECT_LE(maxStep, 2.0f);
    EXPECT_GE(maxValue, 230.0f);
    EXPECT_FLOAT_EQ(heightValueAt(0.0f, 20.0f), 40.0f);
    // The plateau stays level at 40 right up to its radius, checked half a unit inside the rim.
    EXPECT_FLOAT_EQ(heightValueAt(HeightmapLayout::plateauRadius - 0.5f, 20.0f), 40.0f);
}

// Pixel i holds i * 16, so a height read back tells which pixel was used.
TEST(HeightmapTest, GroundQueryReadsTheNearestPixelAndClampsAtTheEdges)
{
    Image img(4, 4, 1);
    for (int i = 0; i < 16; ++i) img.pixels[i] = static_cast<std::uint8_t>(i * 16);
    // A 4-pixel map is 2 world units wide: pixel (c, r) covers x in [-1 + c/2, -1 + (c+1)/2).
    EXPECT_FLOAT_EQ(groundHeight(img, -1.0f, -1.0f), heightFromValue(0));
    // Column (0.1 + 1) * 2 = 2.2 gives 2 and row (-0.9 + 1) * 2 = 0.2 gives 0, hence pixel 2.
    EXPECT_FLOAT_EQ(groundHeight(img, 0.1f, -0.9f), heightFromValue(2 * 16));
    EXPECT_FLOAT_EQ(groundHeight(img, 5.0f, 5.0f), heightFromValue(15 * 16));
    // x is clamped to column 0 while z = 0.6 falls in row 3, so the pixel is 3 * 4 + 0 = 12.
    EXPECT_FLOAT_EQ(groundHeight(img, -5.0f, 0.6f), heightFromValue(12 * 16));
    EXPECT_FLOAT_EQ(heightFromValue(255), 0.0f);
    EXPECT_FLOAT_EQ(heightFromValue(0), -100.0f);
}

TEST(SkinWeightsTest, AtMostFourNormalisedInfluencesDominatedByTheNearestBone)
{
    const Skeleton s = makeHumanoidSkeleton();
    // Six candidates are more than a vertex can hold, so the weights have to be cut to four and
    // scaled to sum to 1 again.
    const std::vector<int> candidates = {s.find("LeftArm"), s.find("LeftForeArm"), s.find("LeftShoulder"), s.find("Spine2"),
                                         s.find("LeftHand"), s.find("Neck")};
    struct Case { glm::vec3 point; const char* dominant; };
    const Case cases[] = {{{0.2f, 1.3f, 0.0f}, "LeftArm"}, {{0.25f, 1.05f, 0.0f}, "LeftForeArm"}, {{0.0f, 1.4f, 0.05f}, "Spine2"}};
    for (const Case& c : cases) {
        MeshVertex v;
        skinWeights(s, c.point, candidates, v);
        float sum = 0.0f, best = 0.0f;
        int bestJoint = -1, used = 0;
        for (int i = 0; i < 4; ++i) {
            // A negative joint marks an unused slot.
            if (v.joints[i] < 0) continue;
            ++used;
            sum += v.weights[i];
            if (v.weights[i] > best) { best = v.weights[i]; bestJoint = v.joints[i]; }
        }
        EXPECT_GE(used, 1);
        EXPECT_LE(used, 4);
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
        EXPECT_EQ(bestJoint, s.find(c.dominant)) << c.dominant;
    }
}

TEST(SkeletonTest, NamesAreValidAndParentsComeFirst)
{
    const Skeleton s = makeHumanoidSkeleton();
    for (std::size_t i = 0; i < s.joints.size(); ++i) {
        EXPECT_TRUE(validJointName(s.joints[i].name)) << s.joints[i].name;
        // For the first joint this demands a negative parent, which makes it a root. Parents ahead
        // of their children let a single forward pass work out all the joint transforms.
        EXPECT_LT(s.joints[i].parent, static_cast<int>(i));
        // If two joints shared a name, find would return one index for both, and one of them would
        // fail here.
        EXPECT_EQ(s.find(s.joints[i].name), static_cast<int>(i)) << "duplicate " << s.joints[i].name;
    }
    EXPECT_FALSE(validJointName("Left Arm"));
    EXPECT_FALSE(validJointName("Arm.L"));
}

// All the solids are convex, so the direction from the centre to a triangle must agree with the
// normal given by its winding. A hollow or strongly bent shape could fail this even with correct
// winding.
TEST(MeshBuilderTest, ClosedSolidsFaceOutward)
{
    // The cases hold plain function pointers, so their lambdas cannot capture anything.
    struct Case { const char* name; void (*build)(MeshBuilder&); };
    const Case cases[] = {
        {"box", [](MeshBuilder& b) { b.box(glm::vec3(0), glm::vec3(1, 2, 0.5f), 0.7f); }},
        {"cylinder", [](MeshBuilder& b) { b.cylinder(glm::vec3(0, -1, 0), glm::vec3(0, 1, 0), 1.0f, 0.5f, 2.0f, 12, 3, true); }},
        {"ellipsoid", [](MeshBuilder& b) { b.ellipsoid(glm::vec3(0), glm::vec3(1, 2, 1.5f), 16, 8); }},
        {"tilted cylinder", [](MeshBuilder& b) { b.cylinder(glm::vec3(0, 0, -1), glm::normalize(glm::vec3(0.3f, 0.2f, 1)), 0.5f, 0.5f, 2.0f, 10, 2, true); }},
    };
    for (const Case& c : cases) {
        MeshPart part;
        MeshBuilder b(part);
        c.build(b);
        // Stops an empty mesh before the division by its vertex count, and before the loop passes
        // without checking anything.
        ASSERT_GT(part.triangleCount(), 0u) << c.name;
        glm::vec3 centre(0.0f);
        for (const MeshVertex& v : part.vertices) centre += v.position;
        centre /= static_cast<float>(part.vertices.size());
        for (std::size_t i = 0; i < part.indices.size(); i += 3) {
            const glm::vec3 a = part.vertices[part.indices[i]].position, bb = part.vertices[part.indices[i + 1]].position,
                            cc = part.vertices[part.indices[i + 2]].position;
            const glm::vec3 n = glm::cross(bb - a, cc - a);
            // A triangle without area, as can occur at a pole, has no direction to compare.
            if (glm::length(n) < 1e-9f) continue;
            EXPECT_GT(glm::dot(n, (a + bb + cc) / 3.0f - centre), 0.0f) << c.name << " triangle " << i / 3;
            // The stored normal must lie on the same side as the winding, or lighting and face
            // culling would disagree.
            EXPECT_GT(glm::dot(n, part.vertices[part.indices[i]].normal), 0.0f) << c.name << " triangle " << i / 3;
        }
    }
}

TEST(ExportTest, NumbersUseAPointAndZUpTurnsBack)
{
    EXPECT_EQ(formatNumber(0.5f), "0.5");
    // Negative zero loses its sign, so equal numbers are written the same way.
    EXPECT_EQ(formatNumber(-0.0f), "0");
    EXPECT_EQ(formatNumber(-1.25f), "-1.25");
    ExportOptions o;
    o.placementScale = 2.0f;
    o.zUp = true;
    // The scene turns Z-up files by -90 degrees about x: (x, y, z) -> (x, z, -y).
    const glm::vec3 stored = exportPosition(glm::vec3(1, 4, 6), o);
    // Undoes the export as the scene would. Stored is (0.5, -3, 2); turning gives (0.5, 2, 3), and
    // the scale of 2 brings back (1, 4, 6).
    EXPECT_EQ(glm::vec3(stored.x, stored.z, -stored.y) * 2.0f, glm::vec3(1, 4, 6));
    o.flipV = true;
    // Flipping v gives 1 - 0.125.
    EXPECT_FLOAT_EQ(exportUv(glm::vec2(0.25f, 0.125f), o).y, 0.875f);
}

TEST(FileOutputTest, ReplacesAWholeFileOrLeavesNothingBehind)
{
    TempDir dir;
    // The old content is longer than the new one, so bytes left over from it would show.
    const std::string path = dir.write("a.txt", "the previous, longer content");
    ASSERT_TRUE(writeWholeFile(path, "new", 3));
    EXPECT_EQ(readWholeFile(path), "new");
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));

    const std::string unreachable = dir.file("missing-folder/b.txt");
    EXPECT_FALSE(writeWholeFile(unreachable, "x", 1));
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        (void)entry;
        ++entries;
    }
    // Only a.txt may remain: a failed write must create neither the missing folder nor a partial
    // file, and the recursive walk would count both.
    EXPECT_EQ(entries, 1u);
}

} // namespace
