#pragma once

#include <glm/glm.hpp>

#include <vector>

// Where in a shadow map something can land: texel rectangles, and the conservative rectangle
// that a placed box projects to. No GL here; the shadow passes turn the rectangles into
// scissors and clears.
namespace shadow {

// Texels [x0, x1) x [y0, y1) of one map image, in the image's own rows (row 0 at window y 0).
struct TexelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int width() const { return empty() ? 0 : x1 - x0; }
    int height() const { return empty() ? 0 : y1 - y0; }
    long long area() const { return static_cast<long long>(width()) * height(); }
    bool operator==(const TexelRect& other) const
    {
        return x0 == other.x0 && y0 == other.y0 && x1 == other.x1 && y1 == other.y1;
    }
    bool operator!=(const TexelRect& other) const { return !(*this == other); }
};

// The whole of a size x size image.
TexelRect wholeImage(int size);
// The smallest rectangle holding both; an empty operand adds nothing.
TexelRect unite(const TexelRect& a, const TexelRect& b);
// True when the two share at least one texel.
bool overlaps(const TexelRect& a, const TexelRect& b);

// Replaces rectangles that share texels by the rectangle around them, until no two overlap,
// and drops empty ones. Overlapping rectangles would clear and draw the same texels twice.
void mergeOverlapping(std::vector<TexelRect>& rects);

// An axis-aligned box in its own coordinates; min above max on any axis means no box.
struct Box {
    glm::vec3 min {1.0f};
    glm::vec3 max {-1.0f};

    bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    void add(const glm::vec3& point)
    {
        if (empty()) {
            min = point;
            max = point;
        } else {
            min = glm::min(min, point);
            max = glm::max(max, point);
        }
    }
    void add(const Box& other)
    {
        if (!other.empty()) {
            add(other.min);
            add(other.max);
        }
    }
};

// Texels a size x size map can be drawn into by anything inside the box, the box taken to clip
// space by toClip (projection x view x placement). The rectangle grows by margin texels on
// each side, for the rasteriser's rounding and the GPU's arithmetic differing from ours in
// the last bits. Empty when the box lies wholly outside the view volume (beyond one of its
// six planes, the near and far plane included); the whole image when the box cannot be
// bounded (non-finite values).
TexelRect projectBox(const glm::mat4& toClip, const Box& box, int size, int margin);

} // namespace shadow
