#include "render/OverlayLines.h"

#include <cmath>

namespace {

// Corner k has bit 0 for x, bit 1 for y and bit 2 for z at the high end.
glm::vec3 cornerOf(const glm::vec3& low, const glm::vec3& high, int k)
{
    return glm::vec3((k & 1) != 0 ? high.x : low.x, (k & 2) != 0 ? high.y : low.y, (k & 4) != 0 ? high.z : low.z);
}

} // namespace

void OverlayLines::addEdges(const glm::vec3 (&corners)[8], const glm::vec3& colour)
{
    // Each edge joins two corners that differ in one bit.
    for (int k = 0; k < 8; ++k) {
        for (int bit : {1, 2, 4}) {
            if ((k & bit) != 0)
                continue;
            vertices.push_back({corners[k], colour});
            vertices.push_back({corners[k | bit], colour});
        }
    }
}

void OverlayLines::addClipVolume(const glm::mat4& toClip, const glm::vec3& colour)
{
    const glm::mat4 back = glm::inverse(toClip);
    glm::vec3 corners[8];
    for (int k = 0; k < 8; ++k) {
        const glm::vec4 world = back * glm::vec4(cornerOf(glm::vec3(-1.0f), glm::vec3(1.0f), k), 1.0f);
        corners[k] = glm::vec3(world) / world.w;
    }
    addEdges(corners, colour);
}

void OverlayLines::addBox(const shadow::Box& box, const glm::vec3& colour)
{
    if (box.empty())
        return;
    glm::vec3 corners[8];
    for (int k = 0; k < 8; ++k)
        corners[k] = cornerOf(box.min, box.max, k);
    addEdges(corners, colour);
}

void OverlayLines::addSphere(const glm::vec3& centre, float radius, const glm::vec3& colour)
{
    constexpr float turn = 6.2831853f;
    for (int plane = 0; plane < 3; ++plane) {
        // The circle spans the two axes other than the plane's normal axis.
        const int a = (plane + 1) % 3;
        const int b = (plane + 2) % 3;
        const auto pointAt = [&](int step) {
            const float angle = turn * static_cast<float>(step) / static_cast<float>(overlay::circleSegments);
            glm::vec3 p = centre;
            p[a] += radius * std::cos(angle);
            p[b] += radius * std::sin(angle);
            return p;
        };
        for (int step = 0; step < overlay::circleSegments; ++step) {
            vertices.push_back({pointAt(step), colour});
            vertices.push_back({pointAt(step + 1), colour});
        }
    }
}
