/*
 * Encodes an RGBA image as a DDS file with a full mip chain of DXT blocks. encodeDds fills the
 * header, then alternates between compressing the current level onto the end of the buffer and
 * halving it, so each level is made from the previous one. writeDds hands the finished bytes to
 * writeWholeFile. Both sides of the image must be at least 1 pixel, and four channels are needed
 * because blocks are filled with 4 bytes per pixel.
 */
#include "DdsWriter.h"

#include "FileOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#define STB_DXT_IMPLEMENTATION
#include <stb_dxt.h>

namespace assetgen {

namespace {

// Stores the value low byte first, whatever the host's byte order.
void put32(std::vector<std::uint8_t>& out, std::size_t offset, std::uint32_t v)
{
    out[offset] = static_cast<std::uint8_t>(v);
    out[offset + 1] = static_cast<std::uint8_t>(v >> 8);
    out[offset + 2] = static_cast<std::uint8_t>(v >> 16);
    out[offset + 3] = static_cast<std::uint8_t>(v >> 24);
}

void compressLevel(const Image& img, DxtFormat format, std::vector<std::uint8_t>& out)
{
    // Rounds up to whole blocks, so a 5x3 level takes 2x1 blocks: 16 bytes as Dxt1 and 32 as Dxt5.
    const int bw = (img.width + 3) / 4, bh = (img.height + 3) / 4;
    const int blockBytes = format == DxtFormat::Dxt1 ? 8 : 16;
    std::size_t offset = out.size();
    out.resize(offset + std::size_t(bw) * bh * blockBytes);
    unsigned char block[64];
    for (int by = 0; by < bh; ++by) {
        for (int bx = 0; bx < bw; ++bx) {
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    // Blocks of levels smaller than 4 pixels repeat the edge pixels.
                    const int sx = std::min(bx * 4 + x, img.width - 1);
                    const int sy = std::min(by * 4 + y, img.height - 1);
                    std::memcpy(block + (y * 4 + x) * 4, img.at(sx, sy), 4);
                }
            }
            // With the alpha flag the encoder writes 16 bytes instead of 8, so the flag must agree
            // with blockBytes.
            stb_compress_dxt_block(&out[offset], block, format == DxtFormat::Dxt5 ? 1 : 0, STB_DXT_NORMAL);
            offset += blockBytes;
        }
    }
}

} // namespace

// The longer side decides: 8x2 goes to 4x1, 2x1 and 1x1, which makes 4 levels.
int mipLevelCount(int width, int height)
{
    int levels = 1;
    while (width > 1 || height > 1) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        ++levels;
    }
    return levels;
}

std::size_t dxtLevelBytes(int width, int height, DxtFormat format)
{
    return std::size_t((width + 3) / 4) * ((height + 3) / 4) * (format == DxtFormat::Dxt1 ? 8 : 16);
}

Image downsample(const Image& image, bool renormalise)
{
    const int w = std::max(1, image.width / 2), h = std::max(1, image.height / 2);
    Image out(w, h, image.channels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // A side of 1 pixel has no second sample, so the clamp reads the same one twice and
            // the divisor of 4 stays right.
            const int x0 = std::min(2 * x, image.width - 1), x1 = std::min(2 * x + 1, image.width - 1);
            const int y0 = std::min(2 * y, image.height - 1), y1 = std::min(2 * y + 1, image.height - 1);
            float acc[4] = {0, 0, 0, 0};
            for (int c = 0; c < image.channels; ++c) {
                acc[c] = (image.at(x0, y0)[c] + image.at(x1, y0)[c] + image.at(x0, y1)[c] + image.at(x1, y1)[c]) / (4.0f * 255.0f);
            }
            if (renormalise && image.channels >= 3) {
                float n[3] = {acc[0] * 2 - 1, acc[1] * 2 - 1, acc[2] * 2 - 1};
                const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                // Opposite normals can average to almost zero, which has no direction; such a
                // texel becomes the straight normal 0, 0, 1 in packed form.
                if (len > 1e-6f) {
                    for (int c = 0; c < 3; ++c) acc[c] = n[c] / len * 0.5f + 0.5f;
                } else {
                    acc[0] = 0.5f; acc[1] = 0.5f; acc[2] = 1.0f;
                }
            }
            for (int c = 0; c < image.channels; ++c) out.at(x, y)[c] = toByte(acc[c]);
        }
    }
    return out;
}

std::vector<std::uint8_t> encodeDds(const Image& rgba, DxtFormat format, bool normalMap)
{
    const int levels = mipLevelCount(rgba.width, rgba.height);
    std::vector<std::uint8_t> out(128, 0);
    std::memcpy(out.data(), "DDS ", 4);
    put32(out, 4, 124);
    put32(out, 8, 0x1u | 0x2u | 0x4u | 0x1000u | 0x20000u | 0x80000u);
    put32(out, 12, static_cast<std::uint32_t>(rgba.height));
    put32(out, 16, static_cast<std::uint32_t>(rgba.width));
    // This is the size of the largest level alone, not of the whole chain.
    put32(out, 20, static_cast<std::uint32_t>(dxtLevelBytes(rgba.width, rgba.height, format)));
    put32(out, 28, static_cast<std::uint32_t>(levels));
    put32(out, 76, 32);
    put32(out, 80, 0x4u);
    std::memcpy(&out[84], format == DxtFormat::Dxt1 ? "DXT1" : "DXT5", 4);
    put32(out, 108, 0x1000u | 0x400000u | 0x8u);

    Image level = rgba;
    for (int i = 0; i < levels; ++i) {
        compressLevel(level, format, out);
        if (i + 1 < levels) level = downsample(level, normalMap);
    }
    return out;
}

bool writeDds(const std::string& path, const Image& rgba, DxtFormat format, bool normalMap)
{
    const std::vector<std::uint8_t> bytes = encodeDds(rgba, format, normalMap);
    return writeWholeFile(path, bytes.data(), bytes.size());
}

} // namespace assetgen
