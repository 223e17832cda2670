#pragma once

#include <string>
#include <vector>

// Readies a whole image file for stb_image: false for the files the decoder must not see (empty,
// over 2 GB, JPEGs whose huffman tables would make it write out of bounds, or binary PGM/PPM
// headers whose numbers overflow its int arithmetic); PNG data chunks of length zero, which would
// make it copy into a null buffer, are dropped.
bool prepareImageBytes(std::vector<unsigned char>& bytes);

// Decodes an image file into 8-bit pixels with stb_image (desiredChannels 0 keeps the file's
// own count), after preparing its bytes as above and refusing, from their header and before any
// pixel memory is taken, the images without pixels and those wider or taller than maxDimension
// (the largest texture the GL takes).
// Returns null when the file cannot be read or decoded; free the pixels with stbi_image_free.
unsigned char* decodeImageFile(const std::string& path, int* width, int* height, int* channels, int desiredChannels,
    int maxDimension);
// The same on a whole image file's bytes already in memory (they are prepared in place).
unsigned char* decodeImageBytes(std::vector<unsigned char>& bytes, int* width, int* height, int* channels,
    int desiredChannels, int maxDimension);
