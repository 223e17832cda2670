/*
 * Turns pictures and depth buffers into per-pixel masks, which can then be combined, counted and
 * reduced to a share. The comparisons check the sizes of their inputs first, because pixel access
 * is unchecked, and then run a small test on each pixel through maskOf; the set operations go
 * through combine. Inputs that do not fit together give a mask fixed in advance: full for the two
 * change tests, clear for the others.
 */
#include "ImageCompare.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

bool sameSize(const PixelMask& a, const PixelMask& b) { return a.width == b.width && a.height == b.height; }

// Asks test(x, y) row by row, the order in which masks are stored. A negative width or height
// gives an empty mask: the constructor clamps it to 0 and no pixel is visited.
template <typename Test>
PixelMask maskOf(int width, int height, Test test)
{
    PixelMask mask(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mask.set[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = test(x, y);
    return mask;
}

template <typename Combine>
PixelMask combine(const PixelMask& a, const PixelMask& b, Combine op)
{
    PixelMask result(a.width, a.height);
    // Leaves before the loop, which runs over a's size and would read past the end of a smaller b.
    if (!sameSize(a, b))
        return result;
    for (size_t i = 0; i < result.set.size(); ++i)
        result.set[i] = op(a.set[i], b.set[i]);
    return result;
}

int largestChannelDifference(const unsigned char* p, const unsigned char* q)
{
    // The bytes are promoted to int, so a difference can be negative before abs: (10, 20, 30)
    // against (12, 17, 30) gives 3.
    return std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
}

} // namespace

bool RgbImage::valid() const
{
    // A 4 x 2 image must hold exactly 24 bytes; at() relies on this and checks nothing itself.
    return width > 0 && height > 0 && pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
}

// The flags are sized from the clamped members, not from w and h, so width and height must stay
// declared before set.
PixelMask::PixelMask(int w, int h, bool value)
    : width(std::max(w, 0))
    , height(std::max(h, 0))
    , set(static_cast<size_t>(width) * static_cast<size_t>(height), value)
{
}

long PixelMask::count() const { return static_cast<long>(std::count(set.begin(), set.end(), true)); }

double PixelMask::fraction() const
{
    return set.empty() ? 0.0 : static_cast<double>(count()) / static_cast<double>(set.size());
}

double luma(const unsigned char* rgb) { return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]; }

double meanLuma(const RgbImage& image, const PixelRect& rect)
{
    if (!image.valid())
        return 0.0;
    const int x0 = std::max(rect.x, 0);
    const int y0 = std::max(rect.y, 0);
    // Clips to the image: x = -5 with width 20 leaves columns 0 to 14, and a rectangle wholly
    // outside leaves nothing to sum.
    const int x1 = std::min(rect.x + rect.width, image.width);
    const int y1 = std::min(rect.y + rect.height, image.height);
    double sum = 0.0;
    long pixels = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            sum += luma(image.at(x, y));
            ++pixels;
        }
    return pixels > 0 ? sum / static_cast<double>(pixels) : 0.0;
}

PixelMask changedPixels(const RgbImage& a, const RgbImage& b, int channelLimit)
{
    // A mismatch counts as change, not as agreement, so every pixel of a's size is set.
    if (!a.valid() || a.width != b.width || a.height != b.height || !b.valid())
        return PixelMask(a.width, a.height, true);
    return maskOf(a.width, a.height,
        [&](int x, int y) { return largestChannelDifference(a.at(x, y), b.at(x, y)) > channelLimit; });
}

PixelMask darkerPixels(const RgbImage& a, const RgbImage& b, double lumaDrop)
{
    // Without a matching pixel in b nothing can be called darker, so here a mismatch leaves the
    // mask clear.
    if (!a.valid() || a.width != b.width || a.height != b.height || !b.valid())
        return PixelMask(a.width, a.height);
    // With a drop of 10, a luma of 95 against 100 is not darker, while 85 is.
    return maskOf(a.width, a.height, [&](int x, int y) { return luma(a.at(x, y)) < luma(b.at(x, y)) - lumaDrop; });
}

PixelMask pixelsNear(const RgbImage& image, const unsigned char rgb[3], int channelLimit)
{
    if (!image.valid())
        return PixelMask(image.width, image.height);
    // A difference equal to the limit still counts as near, the complement of changedPixels, where
    // it must be larger.
    return maskOf(image.width, image.height,
        [&](int x, int y) { return largestChannelDifference(image.at(x, y), rgb) <= channelLimit; });
}

PixelMask depthChanged(const std::vector<float>& a, const std::vector<float>& b, int width, int height,
    float tolerance)
{
    const size_t size = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
    if (a.size() != size || b.size() != size)
        return PixelMask(width, height, true);
    return maskOf(width, height, [&](int x, int y) {
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
        // NaN never compares within a tolerance: it counts as changed.
        return !(std::fabs(a[i] - b[i]) <= tolerance);
    });
}

PixelMask depthAtLeast(const std::vector<float>& depth, int width, int height, float threshold)
{
    const size_t size = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
    if (depth.size() != size)
        return PixelMask(width, height);
    // A NaN depth fails this comparison and stays unset, whereas depthChanged sets it.
    return maskOf(width, height, [&](int x, int y) {
        return depth[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] >= threshold;
    });
}

PixelMask rectMask(int width, int height, const PixelRect& rect)
{
    return maskOf(width, height, [&](int x, int y) {
        // The right and bottom edges are exclusive: x = 2 with width 3 covers columns 2, 3 and 4.
        return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
    });
}

PixelMask both(const PixelMask& a, const PixelMask& b)
{
    return combine(a, b, [](bool p, bool q) { return p && q; });
}

PixelMask either(const PixelMask& a, const PixelMask& b)
{
    return combine(a, b, [](bool p, bool q) { return p || q; });
}

PixelMask without(const PixelMask& a, const PixelMask& b)
{
    return combine(a, b, [](bool p, bool q) { return p && !q; });
}

double fractionWithin(const PixelMask& mask, const PixelMask& within)
{
    const long total = within.count();
    // The total is the divisor below, so zero is turned away first. With 200 pixels set in within
    // and 50 of them also set in mask, the share is 0.25.
    if (total == 0 || !sameSize(mask, within))
        return 0.0;
    return static_cast<double>(both(mask, within).count()) / static_cast<double>(total);
}
