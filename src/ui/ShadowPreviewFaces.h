#pragma once

#include <glm/glm.hpp>

// Where the preview looks into the lamp's cube map: for face f (GL order +X, -X, +Y, -Y, +Z, -Z)
// the texel at (s, t) in [0, 1]^2 lies in the direction major + (2s - 1) sAxis + (2t - 1) tAxis,
// so the preview shows each face the way glTexImage2D and glClearTexSubImage lay it out.
struct CubeFaceBasis {
    glm::vec3 major;
    glm::vec3 sAxis;
    glm::vec3 tAxis;
};

// Faces outside 0..5 are clamped to the nearest valid one.
int clampCubeFace(int face);

CubeFaceBasis cubeFaceBasis(int face);
