#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Reading of the DirectDraw Surface subset the viewer uses: a 128-byte header followed by a
// DXT1, DXT3 or DXT5 mip chain stored level after level. No GL here: the loader uploads
// what these functions describe, and nothing they describe lies beyond the bytes read.
namespace dds {

constexpr std::size_t headerSize = 128;

// The S3TC internal formats (GL_COMPRESSED_RGBA_S3TC_DXT*_EXT).
constexpr unsigned formatDxt1 = 0x83F1;
constexpr unsigned formatDxt3 = 0x83F2;
constexpr unsigned formatDxt5 = 0x83F3;

enum class HeaderStatus {
    Ok,
    TooShort,               // fewer than 128 bytes
    BadSignature,           // not "DDS "
    UnsupportedCompression, // FourCC does not begin with 'D'
    UnsupportedFormat,      // 'D' but not DXT1, DXT3 or DXT5
};

struct Header {
    HeaderStatus status = HeaderStatus::TooShort;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // As declared, with 0 raised to 1.
    std::uint32_t mipMapCount = 0;
    unsigned format = 0;
    unsigned blockSize = 0;
};

// Reads the header from the first `size` bytes of a file. Width, height and the level count
// are filled whenever the signature is right, also for an unsupported format.
Header parseHeader(const unsigned char* bytes, std::size_t size);

// Bytes of one compressed level: whole 4x4 blocks, partial blocks rounded up; the largest
// 64-bit value when the true size does not fit in 64 bits.
std::uint64_t levelSize(std::uint32_t width, std::uint32_t height, unsigned blockSize);

struct Level {
    unsigned level;
    std::uint32_t width;
    std::uint32_t height;
    std::uint64_t offset; // from the start of the data after the header
    std::uint64_t size;
};

struct LevelPlan {
    std::vector<Level> levels;
    // Levels that the header declares (and that have both dimensions above 0) but that do
    // not fit in the data: the chain stops before the first of them.
    bool cutShort = false;
};

// The levels to upload from dataSize bytes of level data: level 0 first, halving both sizes,
// until a size reaches 0 or the declared count is reached, and never past the data.
LevelPlan planLevels(const Header& header, std::uint64_t dataSize);

// A size the GL can hold: both dimensions from 1 to maxDimension.
bool dimensionsUsable(const Header& header, std::uint32_t maxDimension);

} // namespace dds
