#pragma once

#include <glm/glm.hpp>

#include <array>

// The sky cube and its faces, apart from any GL.
namespace sky {

// 36 positions (x, y, z) of a cube of edge 2 around the origin, twelve triangles, each
// counter-clockwise seen from the inside.
extern const std::array<float, 108> cubeVertices;

// Face files in cube-map target order: +x, -x, +y, -y, +z, -z.
extern const std::array<const char*, 6> faceFiles;

// The view's rotation alone: the sky turns with the camera but never moves with it.
glm::mat4 rotationOnly(const glm::mat4& view);

} // namespace sky
