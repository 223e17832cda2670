#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The largest texture file read (an image or a DDS chain): a 16384-square DXT5 chain with all
// its levels fits; a link to /dev/zero or a runaway file does not.
constexpr std::size_t maxTextureFileBytes = 512u * 1024u * 1024u;

// Readies a whole image file for stb_image: false for the files the decoder must not see (empty,
// over 2 GB, JPEGs whose huffman tables would make it write out of bounds, or binary PGM/PPM
// headers whose numbers overflow its int arithmetic); PNG data chunks of length zero, which would
// make it copy into a null buffer, are dropped.
bool prepareImageBytes(std::vector<unsigned char>& bytes);

// Decodes an image file into 8-bit pixels with stb_image (desiredChannels 0 keeps the file's
// own count), after preparing its bytes as above and refusing, from their header and before any
// pixel memory is taken, the images without pixels and those wider or taller than maxDimension
// (the largest texture the GL takes).
// The file is read as all input is (common/InputFile.h): a pipe, a folder or a file over
// maxTextureFileBytes is refused at once, its reason put in readFailure when one is given.
// Returns null when the file cannot be read or decoded; free the pixels with stbi_image_free.
unsigned char* decodeImageFile(const std::string& path, int* width, int* height, int* channels, int desiredChannels,
    int maxDimension, std::string* readFailure = nullptr);
// The same on a whole image file's bytes already in memory (they are prepared in place).
unsigned char* decodeImageBytes(std::vector<unsigned char>& bytes, int* width, int* height, int* channels,
    int desiredChannels, int maxDimension);
