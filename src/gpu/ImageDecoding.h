#pragma once

#include <string>

// Decodes an image file into 8-bit pixels with stb_image (desiredChannels 0 keeps the file's
// own count), after refusing the JPEG files that would make the decoder write out of bounds and
// the images wider or taller than maxDimension (the largest texture the GL takes), which are
// refused from their header before any pixel memory is taken.
// Returns null when the file cannot be read or decoded; free the pixels with stbi_image_free.
unsigned char* decodeImageFile(const std::string& path, int* width, int* height, int* channels, int desiredChannels,
    int maxDimension);
