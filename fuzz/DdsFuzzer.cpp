// Feeds arbitrary bytes to the DDS reader as a whole file: the header is parsed from the
// first bytes and the mip chain is planned from the rest, as the texture loader does.
#include "FuzzCheck.h"
#include "gpu/DdsFile.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const dds::Header header = dds::parseHeader(data, size);
    if (size < dds::headerSize) {
        FUZZ_REQUIRE(header.status == dds::HeaderStatus::TooShort);
        return 0;
    }
    if (header.status != dds::HeaderStatus::Ok) {
        FUZZ_REQUIRE(dds::planLevels(header, size - dds::headerSize).levels.empty());
        return 0;
    }
    FUZZ_REQUIRE(header.mipMapCount >= 1);
    FUZZ_REQUIRE(header.blockSize == 8 || header.blockSize == 16);
    (void)dds::dimensionsUsable(header, 16384);

    // The level data in a buffer of exactly its size, as the loader holds it: every level the
    // plan hands to the upload must lie inside it.
    const std::vector<unsigned char> levelData(data + dds::headerSize, data + size);
    const dds::LevelPlan plan = dds::planLevels(header, levelData.size());
    std::uint64_t expectedOffset = 0;
    std::uint32_t width = header.width;
    std::uint32_t height = header.height;
    unsigned sum = 0;
    for (size_t i = 0; i < plan.levels.size(); ++i) {
        const dds::Level& level = plan.levels[i];
        FUZZ_REQUIRE(level.level == i);
        FUZZ_REQUIRE(level.width == width && level.height == height);
        FUZZ_REQUIRE(level.width > 0 && level.height > 0);
        FUZZ_REQUIRE(level.offset == expectedOffset);
        FUZZ_REQUIRE(level.size == dds::levelSize(level.width, level.height, header.blockSize));
        FUZZ_REQUIRE(level.size >= header.blockSize);
        FUZZ_REQUIRE(level.offset <= levelData.size() && level.size <= levelData.size() - level.offset);
        // Touch the first and last byte the upload would read.
        sum += levelData[static_cast<size_t>(level.offset)];
        sum += levelData[static_cast<size_t>(level.offset + level.size - 1)];
        expectedOffset += level.size;
        width /= 2;
        height /= 2;
    }
    FUZZ_REQUIRE(plan.levels.size() <= header.mipMapCount);
    volatile unsigned sink = sum;
    (void)sink;
    return 0;
}
