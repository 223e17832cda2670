#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// stb_image copies each PNG data chunk (IDAT) into a buffer it grows on demand; a data chunk of
// length zero before any data leaves that buffer null and the decoder then copies zero bytes
// into a null pointer, which is undefined behaviour. Such chunks add nothing to the image, so
// they are removed before decoding. The chunks are walked as the decoder walks them (length,
// type, data, checksum) up to the end chunk or the first chunk that does not fit in the file;
// whatever follows is left as it is. Returns whether any chunk was removed; files that are not
// PNG are left alone.
inline bool dropEmptyPngDataChunks(std::vector<unsigned char>& bytes)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() < sizeof signature)
        return false;
    for (std::size_t i = 0; i < sizeof signature; ++i)
        if (bytes[i] != signature[i])
            return false;
    auto isType = [&bytes](std::size_t at, const char* type) {
        return bytes[at] == static_cast<unsigned char>(type[0]) && bytes[at + 1] == static_cast<unsigned char>(type[1]) &&
            bytes[at + 2] == static_cast<unsigned char>(type[2]) && bytes[at + 3] == static_cast<unsigned char>(type[3]);
    };
    const std::size_t chunkOverhead = 12; // length, type, checksum
    bool removed = false;
    std::size_t at = sizeof signature;
    while (bytes.size() - at >= chunkOverhead) {
        const std::uint64_t length = (std::uint64_t {bytes[at]} << 24) | (std::uint64_t {bytes[at + 1]} << 16) |
            (std::uint64_t {bytes[at + 2]} << 8) | std::uint64_t {bytes[at + 3]};
        if (length > bytes.size() - at - chunkOverhead)
            break;
        if (length == 0 && isType(at + 4, "IDAT")) {
            bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + chunkOverhead));
            removed = true;
            continue;
        }
        if (isType(at + 4, "IEND"))
            break;
        at += chunkOverhead + static_cast<std::size_t>(length);
    }
    return removed;
}
