#pragma once

#include <cstddef>
#include <vector>

// Comparing rendered frames with tolerances rather than byte for byte: software rasterisers
// differ in the last bits between versions, so checks count pixels beyond a per-channel limit
// and compare those counts with a fraction.

// RGB rows, top row first, three bytes per pixel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;

    bool valid() const;
    const unsigned char* at(int x, int y) const { return pixels.data() + 3 * (static_cast<long>(y) * width + x); }
};

// A rectangle of pixels; parts outside an image are ignored.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// One flag per pixel, rows top first.
struct PixelMask {
    int width = 0;
    int height = 0;
    std::vector<bool> set;

    PixelMask() = default;
    PixelMask(int w, int h, bool value = false);
    bool at(int x, int y) const { return set[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    long count() const;
    // Share of the mask's pixels that are set; 0 for an empty mask.
    double fraction() const;
};

// Rec. 601 luma of one RGB pixel, 0 to 255.
double luma(const unsigned char* rgb);
// Mean luma over the part of the rectangle inside the image; 0 when nothing is inside.
double meanLuma(const RgbImage& image, const PixelRect& rect);

// Pixels whose largest channel difference exceeds the limit. Images of different sizes
// differ everywhere: the mask has a's size with every pixel set.
PixelMask changedPixels(const RgbImage& a, const RgbImage& b, int channelLimit);
// Pixels whose luma in a is lower than in b by more than the drop.
PixelMask darkerPixels(const RgbImage& a, const RgbImage& b, double lumaDrop);
// Pixels within the per-channel limit of a colour.
PixelMask pixelsNear(const RgbImage& image, const unsigned char rgb[3], int channelLimit);
// Pixels whose depths differ by more than the tolerance (depth rows top first, as the image).
// Buffers of different sizes differ everywhere, as for images.
PixelMask depthChanged(const std::vector<float>& a, const std::vector<float>& b, int width, int height,
    float tolerance);
// Pixels whose depth is at least the threshold (1.0: nothing was drawn there but the far plane).
PixelMask depthAtLeast(const std::vector<float>& depth, int width, int height, float threshold);

PixelMask rectMask(int width, int height, const PixelRect& rect);
// Set in both; set in either; set in the first but not the second. Masks of different sizes
// give an empty result of the first one's size.
PixelMask both(const PixelMask& a, const PixelMask& b);
PixelMask either(const PixelMask& a, const PixelMask& b);
PixelMask without(const PixelMask& a, const PixelMask& b);
// Share of the pixels set in `within` that are also set in `mask`; 0 when `within` is empty.
double fractionWithin(const PixelMask& mask, const PixelMask& within);
