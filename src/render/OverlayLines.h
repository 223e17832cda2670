#pragma once

#include "render/ShadowRegions.h"

#include <glm/glm.hpp>

#include <vector>

// The overlays' lines in world space, two vertices a line, each with its colour. No GL here:
// the overlay pass uploads and draws them.
struct OverlayVertex {
    glm::vec3 position {0.0f};
    glm::vec3 colour {1.0f};
};

namespace overlay {
const glm::vec3 sunColour {1.0f, 0.85f, 0.2f};
const glm::vec3 lampColour {1.0f, 0.45f, 0.1f};
const glm::vec3 boundsColour {0.2f, 1.0f, 0.4f};
// Lines per circle of a sphere.
constexpr int circleSegments = 64;
} // namespace overlay

class OverlayLines {
public:
    void clear() { vertices.clear(); }
    // The twelve edges of what a projection-and-view matrix sees: the corners of its clip cube
    // taken back to world space. A light's matrix gives the light's box.
    void addClipVolume(const glm::mat4& toClip, const glm::vec3& colour);
    // The twelve edges of a box; an empty box adds nothing.
    void addBox(const shadow::Box& box, const glm::vec3& colour);
    // Three circles around the centre, one in each axis plane.
    void addSphere(const glm::vec3& centre, float radius, const glm::vec3& colour);

    std::vector<OverlayVertex> vertices;

private:
    void addEdges(const glm::vec3 (&corners)[8], const glm::vec3& colour);
};
