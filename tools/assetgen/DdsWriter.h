#pragma once

#include "Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

enum class DxtFormat { Dxt1, Dxt5 };

// Level sizes of a full mip chain down to 1x1.
int mipLevelCount(int width, int height);
std::size_t dxtLevelBytes(int width, int height, DxtFormat format);

// Box-filtered half-size image (odd sizes keep the last row/column); with `renormalise` the
// RGB channels are treated as a packed unit normal and renormalised after filtering.
Image downsample(const Image& image, bool renormalise);

// The whole file: 128-byte header ("DDS ", DDS_HEADER with a FourCC pixel format) followed by
// every level of the mip chain, largest first. The image must be RGBA.
std::vector<std::uint8_t> encodeDds(const Image& rgba, DxtFormat format, bool normalMap);
bool writeDds(const std::string& path, const Image& rgba, DxtFormat format, bool normalMap);

} // namespace assetgen
