/*
 * Compares the two lengths a GLB states with the real file size and returns the objection as text,
 * or an empty string.
 */
#include "model/GlbHeader.h"

#include <cstring>

namespace {

std::uint32_t le32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8
        | static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

std::string glbLengthRefusal(const unsigned char* head, std::size_t headSize, std::uint64_t fileSize)
{
    if (headSize < 4 || std::memcmp(head, "glTF", 4) != 0)
        return std::string();
    if (headSize < glbHeadBytes || fileSize < glbHeadBytes)
        return "its GLB header is cut short";
    const std::uint64_t total = le32(head + 8);
    // Held in 64 bits, so adding the 20 header bytes to a length near 4 GiB cannot wrap round and
    // pass.
    const std::uint64_t json = le32(head + 12);
    if (total > fileSize || glbHeadBytes + json > fileSize)
        return "its GLB header claims more bytes than the file holds";
    return std::string();
}
