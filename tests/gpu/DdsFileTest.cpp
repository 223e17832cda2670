/*
 * Checks the reading of DDS files on bytes in memory, with no GL context. parseHeader turns the
 * leading bytes into a header with a status; planLevels takes that header and the number of bytes
 * after it, and lists the mip levels that are really present; levelSize supplies the size of each
 * one. Sizes come from the file and can be extreme, so many cases aim at wrap-around and at data
 * that ends early.
 */
#include "gpu/DdsFile.h"

#include "gpu/TextureFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// The pointer refers to the string's own storage, so the string must outlive its use.
const unsigned char* bytesOf(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

struct LevelSizeCase {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    unsigned blockSize;
    std::uint64_t expected;
};

class LevelSizeTable : public ::testing::TestWithParam<LevelSizeCase> {};

// The size is the blocks across times the blocks down times the bytes per block, with 4 x 4 texels
// to a block. 5 x 3 texels need 2 x 1 blocks, so at 8 bytes each that is 16.
TEST_P(LevelSizeTable, RoundsPartialBlocksUp)
{
    const LevelSizeCase& c = GetParam();
    EXPECT_EQ(dds::levelSize(c.width, c.height, c.blockSize), c.expected);
}

// The largest sides also test the rounding itself: adding 3 to 0xFFFFFFFF in 32 bits wraps to 2,
// which would give 0 blocks and a size of 0.
INSTANTIATE_TEST_SUITE_P(Sizes, LevelSizeTable,
    ::testing::Values(LevelSizeCase {"Dxt1FourByFour", 4, 4, 8, 8}, LevelSizeCase {"Dxt1FiveByThree", 5, 3, 8, 16},
        LevelSizeCase {"Dxt5OneByOne", 1, 1, 16, 16}, LevelSizeCase {"Dxt3EightByTwo", 8, 2, 16, 32},
        LevelSizeCase {"Dxt5TwoFiftySixBySixtyFour", 256, 64, 16, 16384},
        // Must not wrap around in 32 bits: 2^30 x 2^30 blocks.
        LevelSizeCase {"HugeDoesNotWrap", 0xFFFFFFFCu, 0xFFFFFFFCu, 16, 0x3FFFFFFFull * 0x3FFFFFFFull * 16},
        // 2^30 x 2^30 blocks of 16 bytes is 2^64: saturates instead of wrapping to 0.
        LevelSizeCase {"LargestSaturates", 0xFFFFFFFFu, 0xFFFFFFFFu, 16, std::numeric_limits<std::uint64_t>::max()}),
    [](const auto& info) { return std::string(info.param.name); });

// The bytes are a std::string because a header contains zero bytes, which a C string would end at.
// A refused file must report 0 for both format and block size.
struct HeaderCase {
    const char* name;
    std::string bytes;
    dds::HeaderStatus status;
    unsigned format;
    unsigned blockSize;
};

// Changes its own copy and leaves the rest of the header valid, so the signature alone decides the
// result. The signature must have at least four characters, as exactly four are copied.
std::string withSignature(std::string bytes, const char* signature)
{
    bytes.replace(0, 4, signature, 4);
    return bytes;
}

class HeaderTable : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTable, ClassifiesTheFile)
{
    const HeaderCase& c = GetParam();
    // The length is passed separately, and the parser must not read beyond it.
    const dds::Header header = dds::parseHeader(bytesOf(c.bytes), c.bytes.size());
    EXPECT_EQ(header.status, c.status);
    EXPECT_EQ(header.format, c.format);
    EXPECT_EQ(header.blockSize, c.blockSize);
}

// Refusals come in two kinds that callers can tell apart: DXT2, DXT4 and DX10 give
// UnsupportedFormat, while ATI2 and an absent FourCC give UnsupportedCompression. The signature
// and header together take 128 bytes, so cutting to 127 is the longest file that is still too
// short.
INSTANTIATE_TEST_SUITE_P(Files, HeaderTable,
    ::testing::Values(HeaderCase {"Dxt1", fixtures::ddsHeader(8, 8, 4, "DXT1"), dds::HeaderStatus::Ok, dds::formatDxt1, 8},
        HeaderCase {"Dxt3", fixtures::ddsHeader(8, 8, 4, "DXT3"), dds::HeaderStatus::Ok, dds::formatDxt3, 16},
        HeaderCase {"Dxt5", fixtures::ddsHeader(8, 8, 4, "DXT5"), dds::HeaderStatus::Ok, dds::formatDxt5, 16},
        HeaderCase {"Dxt2", fixtures::ddsHeader(8, 8, 4, "DXT2"), dds::HeaderStatus::UnsupportedFormat, 0, 0},
        HeaderCase {"Dxt4", fixtures::ddsHeader(8, 8, 4, "DXT4"), dds::HeaderStatus::UnsupportedFormat, 0, 0},
        HeaderCase {"Dx10", fixtures::ddsHeader(8, 8, 4, "DX10"), dds::HeaderStatus::UnsupportedFormat, 0, 0},
        // An uncompressed file has no FourCC at all.
        HeaderCase {"Uncompressed", fixtures::ddsHeader(8, 8, 4, "\0\0\0\0"), dds::HeaderStatus::UnsupportedCompression, 0, 0},
        HeaderCase {"Ati2", fixtures::ddsHeader(8, 8, 4, "ATI2"), dds::HeaderStatus::UnsupportedCompression, 0, 0},
        HeaderCase {"BadMagic", withSignature(fixtures::ddsHeader(8, 8, 4, "DXT1"), "DDS_"), dds::HeaderStatus::BadSignature, 0, 0},
        HeaderCase {"PngMagic", withSignature(fixtures::ddsHeader(8, 8, 4, "DXT1"), "\x89PNG"), dds::HeaderStatus::BadSignature, 0, 0},
        HeaderCase {"ShortHeader", fixtures::ddsHeader(8, 8, 4, "DXT1").substr(0, 127), dds::HeaderStatus::TooShort, 0, 0},
        HeaderCase {"Empty", std::string(), dds::HeaderStatus::TooShort, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The size fields must be filled in before the format is judged, so that a refused file can still
// report its dimensions.
TEST(DdsHeader, SizeAndCountAreReadEvenWhenTheFormatIsRefused)
{
    const std::string bytes = fixtures::ddsHeader(300, 20, 6, "DX10");
    const dds::Header header = dds::parseHeader(bytesOf(bytes), bytes.size());
    EXPECT_EQ(header.status, dds::HeaderStatus::UnsupportedFormat);
    EXPECT_EQ(header.width, 300u);
    EXPECT_EQ(header.height, 20u);
    EXPECT_EQ(header.mipMapCount, 6u);
}

TEST(DdsHeader, ALevelCountOfZeroCountsAsOne)
{
    const std::string bytes = fixtures::ddsHeader(16, 16, 0, "DXT1");
    EXPECT_EQ(dds::parseHeader(bytesOf(bytes), bytes.size()).mipMapCount, 1u);
}

// The stated length is sufficient here, so the null check has to be separate from the length
// check.
TEST(DdsHeader, NullBytesAreTooShort)
{
    EXPECT_EQ(dds::parseHeader(nullptr, 128).status, dds::HeaderStatus::TooShort);
}

// The bytes are gone once this returns, so the header has to hold values of its own. The status is
// not checked: a test below passes DX10 and relies on getting a refused header.
dds::Header okHeader(std::uint32_t width, std::uint32_t height, std::uint32_t count, const char* fourCC)
{
    const std::string bytes = fixtures::ddsHeader(width, height, count, fourCC);
    return dds::parseHeader(bytesOf(bytes), bytes.size());
}

TEST(DdsLevels, AWideChainStopsWhenTheHeightReachesZero)
{
    // 256 x 64 declaring 9 levels: 64 reaches 0 after level 6.
    const dds::Header header = okHeader(256, 64, 9, "DXT5");
    // The seven levels need 21872 bytes, far below the 1 MiB offered, so the dimensions end the
    // chain and not the data. That is why cutShort must stay false although two declared levels
    // are absent.
    const dds::LevelPlan plan = dds::planLevels(header, 1u << 20);
    ASSERT_EQ(plan.levels.size(), 7u);
    EXPECT_FALSE(plan.cutShort);
    std::uint64_t offset = 0;
    for (unsigned i = 0; i < plan.levels.size(); ++i) {
        const dds::Level& level = plan.levels[i];
        EXPECT_EQ(level.level, i);
        EXPECT_EQ(level.width, 256u >> i);
        EXPECT_EQ(level.height, 64u >> i);
        // Offsets count from the first byte after the header, and the levels lie back to back:
        // level 1 starts at 16384, level 2 at 20480.
        EXPECT_EQ(level.offset, offset);
        EXPECT_EQ(level.size, dds::levelSize(256u >> i, 64u >> i, 16));
        offset += level.size;
    }
    EXPECT_EQ(plan.levels.back().width, 4u);
    EXPECT_EQ(plan.levels.back().height, 1u);
}

// The count of zero has already become one in the header. 8 x 8 texels are 2 x 2 blocks of 8
// bytes, so the level takes 32.
TEST(DdsLevels, ACountOfZeroPlansOneLevel)
{
    const dds::LevelPlan plan = dds::planLevels(okHeader(8, 8, 0, "DXT1"), 1000);
    ASSERT_EQ(plan.levels.size(), 1u);
    EXPECT_EQ(plan.levels[0].size, 32u);
}

// The data size covers the levels only, without the 128 bytes of header.
struct ShortChainCase {
    const char* name;
    std::uint64_t dataSize;
    std::size_t levels;
    bool cutShort;
};

class ShortChainTable : public ::testing::TestWithParam<ShortChainCase> {};

// 16 x 16 DXT1 with 5 levels needs 128 + 32 + 8 + 8 + 8 = 184 bytes.
TEST_P(ShortChainTable, StopsBeforeTheFirstLevelThatDoesNotFit)
{
    const ShortChainCase& c = GetParam();
    const dds::LevelPlan plan = dds::planLevels(okHeader(16, 16, 5, "DXT1"), c.dataSize);
    EXPECT_EQ(plan.levels.size(), c.levels);
    EXPECT_EQ(plan.cutShort, c.cutShort);
    // Whoever copies a planned level reads from its offset for its size, so this bound keeps those
    // reads inside the data.
    for (const dds::Level& level : plan.levels)
        EXPECT_LE(level.offset + level.size, c.dataSize);
}

// A level that ends exactly at the end of the data still fits: 128 bytes hold level 0, and 127
// hold nothing. With 183 bytes the first four levels end at 176 and the fifth would need 184.
INSTANTIATE_TEST_SUITE_P(Sizes, ShortChainTable,
    ::testing::Values(ShortChainCase {"Complete", 184, 5, false}, ShortChainCase {"LongerThanNeeded", 500, 5, false},
        ShortChainCase {"OneByteShort", 183, 4, true}, ShortChainCase {"OnlyLevelZero", 128, 1, true},
        ShortChainCase {"LevelZeroCut", 127, 0, true}, ShortChainCase {"NoData", 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DdsLevels, AnAbsurdCountIsBoundedByTheSize)
{
    // The plan must end at 1x1 after 24 bytes instead of following the declared count.
    const dds::LevelPlan plan = dds::planLevels(okHeader(4, 4, 0xFFFFFFFFu, "DXT1"), 1000);
    EXPECT_EQ(plan.levels.size(), 3u); // 4x4, 2x2, 1x1
    EXPECT_FALSE(plan.cutShort);
}

// The level's size saturates at the largest 64-bit value and so exceeds 4096. Had it wrapped to 0,
// the level would seem to fit.
TEST(DdsLevels, AnAbsurdSizeIsCutShortWithoutWrapping)
{
    const dds::LevelPlan plan = dds::planLevels(okHeader(0xFFFFFFFFu, 0xFFFFFFFFu, 1, "DXT5"), 4096);
    EXPECT_TRUE(plan.levels.empty());
    EXPECT_TRUE(plan.cutShort);
}

TEST(DdsLevels, ARefusedHeaderPlansNothing)
{
    EXPECT_TRUE(dds::planLevels(okHeader(8, 8, 1, "DX10"), 1000).levels.empty());
}

struct DimensionCase {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    bool usable;
};

class DimensionTable : public ::testing::TestWithParam<DimensionCase> {};

// The limit is an argument, so the rule can be tested without asking a driver. It is inclusive,
// and a zero side is refused.
TEST_P(DimensionTable, AcceptsOnlySizesTheGLCanHold)
{
    const DimensionCase& c = GetParam();
    EXPECT_EQ(dds::dimensionsUsable(okHeader(c.width, c.height, 1, "DXT1"), 16384), c.usable);
}

// Huge must be compared as unsigned: read as a signed 32-bit number it is -1 and would slip under
// the limit.
INSTANTIATE_TEST_SUITE_P(Sizes, DimensionTable,
    ::testing::Values(DimensionCase {"OneByOne", 1, 1, true}, DimensionCase {"AtTheLimit", 16384, 16384, true},
        DimensionCase {"ZeroWidth", 0, 16, false}, DimensionCase {"ZeroHeight", 16, 0, false},
        DimensionCase {"TooWide", 16385, 4, false}, DimensionCase {"Huge", 0xFFFFFFFFu, 4, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
