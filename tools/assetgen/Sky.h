#pragma once

#include "Image.h"

#include <glm/vec3.hpp>

namespace assetgen {

// Cube-map face i is uploaded to GL_TEXTURE_CUBE_MAP_POSITIVE_X + i; file names in that order.
extern const char* const skyFaceFiles[6];

// Direction of texel (col, row) of a face, following the cube-map convention (row 0 is t = 0).
glm::vec3 skyFaceDirection(int face, float col, float row, int size);
// The sky's colour in a direction (linear 0..1 RGB): late-afternoon gradient, sun, clouds.
glm::vec3 skyColour(const glm::vec3& direction);
// Where the sun disc is: opposite the directional light's direction.
glm::vec3 sunDirection();

Image makeSkyFace(int face, int size = 1024);

} // namespace assetgen
