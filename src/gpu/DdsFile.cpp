/*
 * Turns a DDS header into a format and dimensions, then into a list of byte ranges, one per mip
 * level. The header's status gates the plan: anything but Ok yields no levels. Declared sizes come
 * from the file, so each range is checked against the amount of data present before it is listed.
 */
#include "gpu/DdsFile.h"

#include <limits>

namespace dds {
namespace {

std::uint32_t readUint32(const unsigned char* bytes)
{
    // Assembled byte by byte as little-endian, which gives the same value on any host and needs no
    // alignment.
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8)
        | (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

} // namespace

Header parseHeader(const unsigned char* bytes, std::size_t size)
{
    Header header;
    if (bytes == nullptr || size < headerSize) {
        header.status = HeaderStatus::TooShort;
        return header;
    }
    if (bytes[0] != 'D' || bytes[1] != 'D' || bytes[2] != 'S' || bytes[3] != ' ') {
        header.status = HeaderStatus::BadSignature;
        return header;
    }
    header.height = readUint32(bytes + 12);
    header.width = readUint32(bytes + 16);
    header.mipMapCount = readUint32(bytes + 28);
    if (header.mipMapCount == 0)
        header.mipMapCount = 1;

    // The FourCC fills bytes 84 to 87, and its first and last characters choose the format: DXT5
    // passes here and matches '5' below, while DX10 ends in '0' and is unsupported.
    if (bytes[84] != 'D') {
        header.status = HeaderStatus::UnsupportedCompression;
        return header;
    }
    switch (bytes[87]) {
    case '1':
        header.format = formatDxt1;
        header.blockSize = 8;
        break;
    case '3':
        header.format = formatDxt3;
        header.blockSize = 16;
        break;
    case '5':
        header.format = formatDxt5;
        header.blockSize = 16;
        break;
    default:
        header.status = HeaderStatus::UnsupportedFormat;
        return header;
    }
    header.status = HeaderStatus::Ok;
    return header;
}

std::uint64_t levelSize(std::uint32_t width, std::uint32_t height, unsigned blockSize)
{
    // 64-bit, and saturated: no declared size may wrap around to a small one.
    const std::uint64_t blocksWide = (static_cast<std::uint64_t>(width) + 3) / 4;
    const std::uint64_t blocksHigh = (static_cast<std::uint64_t>(height) + 3) / 4;
    const std::uint64_t blocks = blocksWide * blocksHigh; // at most 2^60
    // 2^60 blocks of 16 bytes would need 2^64, one more than fits, so the limit is divided before
    // anything is multiplied.
    if (blockSize != 0 && blocks > std::numeric_limits<std::uint64_t>::max() / blockSize)
        return std::numeric_limits<std::uint64_t>::max();
    return blocks * blockSize;
}

LevelPlan planLevels(const Header& header, std::uint64_t dataSize)
{
    LevelPlan plan;
    if (header.status != HeaderStatus::Ok)
        return plan;
    std::uint32_t width = header.width;
    std::uint32_t height = header.height;
    std::uint64_t offset = 0;
    for (unsigned level = 0; level < header.mipMapCount && width != 0 && height != 0; ++level) {
        const std::uint64_t size = levelSize(width, height, header.blockSize);
        // Testing offset first keeps dataSize - offset from wrapping below zero.
        if (offset > dataSize || size > dataSize - offset) {
            plan.cutShort = true;
            break;
        }
        plan.levels.push_back({level, width, height, offset, size});
        offset += size;
        // An 8 x 2 image gives levels of 8 x 2 and 4 x 1, then stops at 2 x 0.
        width /= 2;
        height /= 2;
    }
    return plan;
}

bool dimensionsUsable(const Header& header, std::uint32_t maxDimension)
{
    return header.width >= 1 && header.height >= 1 && header.width <= maxDimension && header.height <= maxDimension;
}

} // namespace dds
