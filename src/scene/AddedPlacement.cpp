/*
 * Turns bounds, a camera ray and a list of names into a scale, ground points and an object name.
 * Ground points are vec2 values whose y holds the world's z. Terrain is reached through the height
 * callback alone, so the functions keep no state and can be called in any order. Degenerate input
 * gives a usable default instead of NaN.
 */
#include "scene/AddedPlacement.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace placement {

namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The level part of a direction, unit length; +z when there is none (looking straight up or down).
glm::vec2 levelDirection(const glm::vec3& front)
{
    const glm::vec2 level(front.x, front.z);
    const float length = std::sqrt(level.x * level.x + level.y * level.y);
    // Written as a negated comparison so that NaN also takes the default.
    if (!(length > 1e-6f) || !std::isfinite(length))
        return glm::vec2(0.0f, 1.0f);
    return level / length;
}

} // namespace

// A box of 2 x 8 x 1 gives 4 / 8 = 0.5. Reversed bounds have no positive side and give 1.
float fitScale(const glm::vec3& boundsMin, const glm::vec3& boundsMax)
{
    const glm::vec3 size = boundsMax - boundsMin;
    const float largest = std::max(size.x, std::max(size.y, size.z));
    if (!finite(size) || !(largest > 0.0f))
        return 1.0f;
    const float scale = placedSize / largest;
    // An extremely small side can push the quotient to infinity, which also falls back to 1.
    return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

// Scaling happens about the model's origin, so the scaled box offset is taken off. With a lowest
// point at -2, scale 0.5 and ground at 3, y is 3 + 1 = 4, and the lowest point lands at 4 - 1 = 3.
// An empty height callback means ground at 0.
glm::vec3 standingPosition(const glm::vec3& boundsMin, const glm::vec3& boundsMax, float scale,
    const glm::vec2& groundPoint, const HeightQuery& height)
{
    const glm::vec3 centre = 0.5f * (boundsMin + boundsMax);
    const float ground = height ? height(groundPoint.x, groundPoint.y) : 0.0f;
    return glm::vec3(groundPoint.x - scale * centre.x, ground - scale * boundsMin.y, groundPoint.y - scale * centre.z);
}

std::vector<glm::vec2> startRow(std::size_t count, const glm::vec3& eye, const glm::vec3& front)
{
    const glm::vec2 ahead = levelDirection(front);
    // The view's right on the ground: ahead turned a quarter clockwise seen from above.
    const glm::vec2 right(-ahead.y, ahead.x);
    // Looking along -z, ahead is (0, -1) and right is (1, 0), so the row runs towards +x.
    const glm::vec2 centre = glm::vec2(eye.x, eye.z) + startDistance * ahead;
    std::vector<glm::vec2> points;
    for (std::size_t i = 0; i < count; ++i) {
        // Centres the row: three files get offsets -5, 0 and 5, two get -2.5 and 2.5.
        const float offset = (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * rowSpacing;
        points.push_back(centre + offset * right);
    }
    return points;
}

glm::vec2 dropPoint(const glm::vec3& eye, const glm::vec3& front, const HeightQuery& height)
{
    const glm::vec2 fallback = glm::vec2(eye.x, eye.z) + dropFallback * levelDirection(front);
    const float length = std::sqrt(glm::dot(front, front));
    if (!height || !(length > 0.0f) || !finite(eye) || !finite(front))
        return fallback;
    const glm::vec3 direction = front / length;
    const auto above = [&](float t) {
        const glm::vec3 p = eye + t * direction;
        return p.y - height(p.x, p.z);
    };
    // Steps short enough not to jump a ridge of the terrain, then halving to the crossing.
    constexpr float step = 0.25f;
    // An eye at or under the ground has no crossing from above to search for, so the file lands
    // right at the eye.
    if (above(0.0f) <= 0.0f)
        return glm::vec2(eye.x, eye.z);
    float before = 0.0f;
    // The half step of slack keeps rounding from losing the last sample, and the min below holds
    // that sample at dropReach.
    for (float t = step; t <= dropReach + 0.5f * step; t += step) {
        const float reach = std::min(t, dropReach);
        if (above(reach) > 0.0f) {
            before = reach;
            continue;
        }
        float low = before;
        float high = reach;
        // The crossing stays between low, above ground, and high, at or below it; twenty halvings
        // shrink the 0.25 gap by a factor of about a million.
        for (int i = 0; i < 20; ++i) {
            const float middle = 0.5f * (low + high);
            (above(middle) > 0.0f ? low : high) = middle;
        }
        const glm::vec3 hit = eye + high * direction;
        return glm::vec2(hit.x, hit.z);
    }
    return fallback;
}

std::string uniqueName(const std::string& fileName, const std::vector<std::string>& taken)
{
    std::string base = fileName.empty() ? std::string("model") : fileName;
    // Blanks go before the search, so the name compared is the one that will be used: "my car" is
    // looked up as "my_car". The cast matters because isspace is undefined for negative values.
    for (char& c : base)
        if (std::isspace(static_cast<unsigned char>(c)))
            c = '_';
    const auto isTaken = [&taken](const std::string& name) {
        return std::find(taken.begin(), taken.end(), name) != taken.end();
    };
    if (!isTaken(base))
        return base;
    for (int n = 2;; ++n) {
        const std::string name = base + "#" + std::to_string(n);
        if (!isTaken(name))
            return name;
    }
}

} // namespace placement
