#include "render/ShadowRegions.h"

#include <algorithm>
#include <cmath>

namespace shadow {

TexelRect wholeImage(int size) { return TexelRect {0, 0, size, size}; }

TexelRect unite(const TexelRect& a, const TexelRect& b)
{
    if (a.empty())
        return b.empty() ? TexelRect {} : b;
    if (b.empty())
        return a;
    return TexelRect {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool overlaps(const TexelRect& a, const TexelRect& b)
{
    return !a.empty() && !b.empty() && a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

void mergeOverlapping(std::vector<TexelRect>& rects)
{
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const TexelRect& r) { return r.empty(); }), rects.end());
    // A merged rectangle can reach others it did not touch before, so start over after each merge.
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size() && !merged; ++j)
                if (overlaps(rects[i], rects[j])) {
                    rects[i] = unite(rects[i], rects[j]);
                    rects.erase(rects.begin() + static_cast<long>(j));
                    merged = true;
                }
    }
}

namespace {

bool finite(const glm::vec4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// Signed distances to the six planes of the clip volume, inside when not negative.
float planeDistance(const glm::vec4& c, int plane)
{
    const int axis = plane / 2;
    return plane % 2 == 0 ? c.w - c[axis] : c.w + c[axis];
}

constexpr int nearPlane = 5; // z >= -w

} // namespace

TexelRect projectBox(const glm::mat4& toClip, const Box& box, int size, int margin)
{
    if (box.empty() || size <= 0)
        return TexelRect {};
    glm::vec4 corners[8];
    for (int k = 0; k < 8; ++k) {
        const glm::vec3 corner((k & 1) ? box.max.x : box.min.x, (k & 2) ? box.max.y : box.min.y,
            (k & 4) ? box.max.z : box.min.z);
        corners[k] = toClip * glm::vec4(corner, 1.0f);
        if (!finite(corners[k]))
            return wholeImage(size);
    }
    for (int plane = 0; plane < 6; ++plane) {
        bool allOutside = true;
        for (const glm::vec4& c : corners)
            allOutside = allOutside && planeDistance(c, plane) < 0.0f;
        if (allOutside)
            return TexelRect {};
    }

    // What lies in front of the near plane is clipped away before it is projected: keep the
    // corners in front and the points where the box's edges cross it.
    glm::vec4 kept[8 + 12];
    int keptCount = 0;
    for (const glm::vec4& c : corners)
        if (planeDistance(c, nearPlane) >= 0.0f)
            kept[keptCount++] = c;
    for (int k = 0; k < 8; ++k)
        for (int bit = 1; bit < 8; bit <<= 1) {
            if (k & bit)
                continue;
            const glm::vec4& a = corners[k];
            const glm::vec4& b = corners[k | bit];
            const float da = planeDistance(a, nearPlane);
            const float db = planeDistance(b, nearPlane);
            if ((da < 0.0f) != (db < 0.0f))
                kept[keptCount++] = a + (b - a) * (da / (da - db));
        }

    float low[2] = {1.0f, 1.0f};
    float high[2] = {-1.0f, -1.0f};
    for (int i = 0; i < keptCount; ++i) {
        const glm::vec4& c = kept[i];
        // Only a projection that puts points behind the eye in front of the near plane gets
        // here: it cannot be bounded.
        if (!(c.w > 1e-6f))
            return wholeImage(size);
        for (int axis = 0; axis < 2; ++axis) {
            const float ndc = std::clamp(c[axis] / c.w, -1.0f, 1.0f);
            low[axis] = std::min(low[axis], ndc);
            high[axis] = std::max(high[axis], ndc);
        }
    }
    if (keptCount == 0 || low[0] > high[0] || low[1] > high[1])
        return TexelRect {};

    const auto texelLow = [&](float ndc) {
        return std::clamp(static_cast<int>(std::floor((ndc * 0.5f + 0.5f) * static_cast<float>(size))) - margin, 0, size);
    };
    const auto texelHigh = [&](float ndc) {
        return std::clamp(static_cast<int>(std::ceil((ndc * 0.5f + 0.5f) * static_cast<float>(size))) + margin, 0, size);
    };
    return TexelRect {texelLow(low[0]), texelLow(low[1]), texelHigh(high[0]), texelHigh(high[1])};
}

} // namespace shadow
