#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// 8-bit image, rows top to bottom, `channels` bytes per pixel, tightly packed.
struct Image {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<std::uint8_t> pixels;

    Image() = default;
    Image(int w, int h, int c) : width(w), height(h), channels(c), pixels(std::size_t(w) * h * c, 0) {}

    std::uint8_t* at(int x, int y) { return &pixels[(std::size_t(y) * width + x) * channels]; }
    const std::uint8_t* at(int x, int y) const { return &pixels[(std::size_t(y) * width + x) * channels]; }
    // Stores a colour given in 0..1 floats (clamped) into the first channels of a pixel.
    void setFloat(int x, int y, float r, float g, float b);
    void setFloat(int x, int y, float v);
};

// The image averaged over factor x factor blocks (sizes divided by factor, at least 1), keeping
// its first `channels` channels: a grey map needs one, and a detail seen from afar fewer texels.
Image reduced(const Image& image, int factor, int channels);

// Encoders; they return false when the file cannot be written.
bool writePng(const std::string& path, const Image& image);
bool writeJpg(const std::string& path, const Image& image, int quality = 92);
// PNG or JPEG by the path's extension.
bool writeImage(const std::string& path, const Image& image);

std::uint8_t toByte(float v);

} // namespace assetgen
