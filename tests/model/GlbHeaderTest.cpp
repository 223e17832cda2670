/*
 * Feeds hand-built GLB beginnings to glbLengthRefusal and compares the reason it returns, where an
 * empty string means accepted. The file size is passed separately from the bytes, so huge or
 * truncated files can be described without creating them.
 */
#include "model/GlbHeader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Lowest byte first, as GLB stores its integers; each cast keeps the low 8 bits of the shifted
// value.
std::string le32(std::uint32_t v)
{
    return std::string {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// These 20 bytes are the 12-byte file header and the 8-byte header of the JSON chunk; no chunk
// data follows.
std::string glbHead(std::uint32_t total, std::uint32_t json) { return "glTF" + le32(2) + le32(total) + le32(json) + "JSON"; }

struct GlbCase {
    const char* name;
    std::string head;
    std::uint64_t fileSize;
    const char* refusal; // empty: accepted
};

class GlbLengths : public ::testing::TestWithParam<GlbCase> {};

TEST_P(GlbLengths, AreRefusedWhenTheyReachPastTheFile)
{
    const GlbCase& c = GetParam();
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.head.data());
    EXPECT_EQ(glbLengthRefusal(bytes, c.head.size(), c.fileSize), c.refusal);
}

// A JSON chunk of 1000 bytes ends at 20 + 1000 = 1020, so 1020 is accepted and 1001 is one byte
// too many. For 0xFFFFFFFE the same sum in 32 bits would wrap to 18 and seem to fit. Input without
// the full "glTF" mark is accepted, as it is not known to be a GLB.
INSTANTIATE_TEST_SUITE_P(Headers, GlbLengths,
    ::testing::Values(GlbCase {"Consistent", glbHead(1300, 1000), 1300, ""},
        GlbCase {"JsonChunkFillsTheFile", glbHead(1020, 1000), 1020, ""},
        GlbCase {"NotAGlb", std::string("{\"asset\":{\"version\":\"2.0\"}}"), 27, ""},
        GlbCase {"TooShortToTell", std::string("glT"), 3, ""},
        GlbCase {"JsonChunkClaimsFourGigabytes", glbHead(1300, 0xFFFFFFFEu), 1300,
            "its GLB header claims more bytes than the file holds"},
        GlbCase {"TotalLengthPastTheFile", glbHead(5000, 100), 1300, "its GLB header claims more bytes than the file holds"},
        GlbCase {"JsonChunkOneBytePastTheFile", glbHead(1020, 1001), 1020,
            "its GLB header claims more bytes than the file holds"},
        GlbCase {"HeaderCutShort", std::string("glTF") + le32(2) + le32(12), 12, "its GLB header is cut short"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
