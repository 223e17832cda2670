/*
 * Holds the sky cube's vertex and face-file tables and strips the translation out of a view
 * matrix, all as plain data and arithmetic that need no GL context.
 */
#include "environment/SkyboxGeometry.h"

namespace sky {

const std::array<float, 108> cubeVertices = {
    // z = -1
    -1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 1.0f, -1.0f, -1.0f,
    1.0f, -1.0f, -1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f, -1.0f,
    // x = -1
    -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 1.0f, -1.0f,
    -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f,
    // x = +1
    1.0f, -1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, -1.0f, 1.0f, -1.0f, -1.0f,
    // z = +1
    -1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f,
    // y = +1
    -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, -1.0f,
    // y = -1
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 1.0f, 1.0f, -1.0f, -1.0f,
    1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f,
};

const std::array<const char*, 6> faceFiles = {
    "/right.png", "/left.png", "/top.png", "/bottom.png", "/front.png", "/back.png",
};

glm::mat4 rotationOnly(const glm::mat4& view)
{
    glm::mat4 sky = view;
    // glm indexes column first, so these three clear the bottom row and sky[3] replaces the
    // translation column. A camera at (5, 0, 0) therefore still has the cube centred on its eye.
    sky[0][3] = 0.0f;
    sky[1][3] = 0.0f;
    sky[2][3] = 0.0f;
    sky[3] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    return sky;
}

} // namespace sky
