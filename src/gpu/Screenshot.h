#pragma once

#include <string>
#include <vector>

// Reads the colour buffer currently bound for reading (the back buffer before the swap)
// and writes it as an RGB PNG, top row first. Returns false when the file cannot be written.
bool saveFramebufferPng(const std::string& path, int width, int height);

// The colour buffer as tightly packed RGB rows, top row first.
std::vector<unsigned char> readFramebufferRgb(int width, int height);

// Writes tightly packed RGB rows, top row first, as a PNG.
bool writeRgbPng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb);
