#pragma once

// Fixture files for the texture, terrain and sky tests, written by the tests themselves:
// PNG and JPEG images (stb_image_write) and DDS files built byte by byte.
#include <stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

// Pixels of a width x height image with `channels` bytes each, every byte a distinct
// function of its position so that a swapped row or channel shows.
inline std::vector<unsigned char> patternPixels(int width, int height, int channels)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * channels);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>((i * 37 + 11) % 251);
    return pixels;
}

inline bool writePng(const std::string& path, int width, int height, int channels, const std::vector<unsigned char>& pixels)
{
    return stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels) != 0;
}

inline bool writeJpg(const std::string& path, int width, int height, int channels, const std::vector<unsigned char>& pixels)
{
    return stbi_write_jpg(path.c_str(), width, height, channels, pixels.data(), 95) != 0;
}

// A one-colour image.
inline bool writeSolidPng(const std::string& path, int width, int height, int channels, const std::vector<unsigned char>& colour)
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), colour.begin(), colour.begin() + channels);
    return writePng(path, width, height, channels, pixels);
}

inline void putUint32(std::string& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xffu);
}

// A 128-byte DDS header with the given size, level count and four-character code.
inline std::string ddsHeader(std::uint32_t width, std::uint32_t height, std::uint32_t mipMapCount, const char* fourCC)
{
    std::string bytes(128, '\0');
    bytes.replace(0, 4, "DDS ");
    putUint32(bytes, 4, 124);
    putUint32(bytes, 12, height);
    putUint32(bytes, 16, width);
    putUint32(bytes, 28, mipMapCount);
    putUint32(bytes, 76, 32);
    bytes.replace(84, 4, fourCC, 4);
    return bytes;
}

// Level data: `size` bytes counting up from `seed`, so each level's bytes can be recognised.
inline std::string levelBytes(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((seed + i * 7) & 0xffu);
    return bytes;
}

} // namespace fixtures
