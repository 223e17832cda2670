/*
 * Computes the sky as a pure function of direction and samples it for the cube-map faces. A texel
 * becomes a unit direction, which gets a gradient, a glow around the sun, clouds above the horizon
 * and last the disc. Neighbouring faces agree along their edges because no step looks at the face.
 */
#include "Sky.h"

#include "Noise.h"

#include <glm/common.hpp>

#include <glm/geometric.hpp>

#include <cmath>

namespace assetgen {

// The order has to match the cases in skyFaceDirection: right is +x, top is +y, front is +z.
const char* const skyFaceFiles[6] = {"right.png", "left.png", "top.png", "bottom.png", "front.png", "back.png"};

glm::vec3 sunDirection()
{
    return glm::normalize(-glm::vec3(-0.4f, -0.6f, -0.2f));
}

glm::vec3 skyFaceDirection(int face, float col, float row, int size)
{
    // The half moves the sample to the texel's centre, so callers pass plain indices. For size 4,
    // columns 0 to 3 give -0.75, -0.25, 0.25 and 0.75.
    const float s = 2.0f * (col + 0.5f) / static_cast<float>(size) - 1.0f;
    const float t = 2.0f * (row + 0.5f) / static_cast<float>(size) - 1.0f;
    glm::vec3 d(0.0f);
    switch (face) {
    case 0: d = glm::vec3(1.0f, -t, -s); break;
    case 1: d = glm::vec3(-1.0f, -t, s); break;
    case 2: d = glm::vec3(s, 1.0f, t); break;
    case 3: d = glm::vec3(s, -1.0f, -t); break;
    case 4: d = glm::vec3(s, -t, 1.0f); break;
    default: d = glm::vec3(-s, -t, -1.0f); break;
    }
    return glm::normalize(d);
}

// `d` has to be of unit length, as its y serves as the elevation and its dot product with the sun
// as a cosine.
glm::vec3 skyColour(const glm::vec3& d)
{
    const glm::vec3 sun = sunDirection();
    const glm::vec3 zenith(0.20f, 0.38f, 0.70f);
    const glm::vec3 horizon(0.92f, 0.74f, 0.55f);
    const glm::vec3 below(0.42f, 0.40f, 0.40f);
    const float elevation = d.y;
    glm::vec3 colour;
    if (elevation >= 0.0f) {
        // The cube keeps the warm tint low: at elevation 0.5 just 0.125 of the horizon colour is
        // left.
        const float k = std::pow(1.0f - elevation, 3.0f);
        colour = glm::mix(zenith, horizon, k);
    } else {
        colour = glm::mix(horizon * 0.85f, below, smoothstep(0.0f, 0.25f, -elevation));
    }
    // Without the clamp the even power 8 would light the side opposite the sun as well.
    const float cosSun = std::max(0.0f, glm::dot(d, sun));
    colour += glm::vec3(1.0f, 0.75f, 0.45f) * (0.35f * std::pow(cosSun, 8.0f) + 0.25f * std::pow(cosSun, 300.0f));

    if (elevation > 0.0f) {
        // Clouds on a plane above the viewer; a function of direction only, so faces meet seamlessly.
        const float px = d.x / (elevation + 0.12f) * 1.6f;
        // The added 0.12 keeps the divisor above zero and limits the coordinates near the horizon
        // to about 1.6 / 0.12 = 13.
        const float pz = d.z / (elevation + 0.12f) * 1.6f;
        const float n = fbm(px + 17.0f, pz + 5.0f, 0, 5, 83u);
        // The second factor fades clouds out toward the horizon, where the projection squeezes
        // them together.
        const float cover = smoothstep(0.48f, 0.72f, n) * smoothstep(0.02f, 0.2f, elevation);
        const float lit = 0.5f + 0.5f * glm::dot(d, sun);
        const glm::vec3 cloud = glm::mix(glm::vec3(0.55f, 0.55f, 0.62f), glm::vec3(1.0f, 0.9f, 0.78f), lit);
        colour = glm::mix(colour, cloud, cover * 0.85f);
    }
    // The sun's disc (about 1.3 degrees across) with a soft rim, in front of the clouds.
    const float disc = smoothstep(0.99970f, 0.99985f, cosSun);
    colour = glm::mix(colour, glm::vec3(1.0f, 1.0f, 0.96f), disc);
    return colour;
}

Image makeSkyFace(int face, int size)
{
    Image image(size, size, 3);
    for (int row = 0; row < size; ++row) {
        for (int col = 0; col < size; ++col) {
            const glm::vec3 c = skyColour(skyFaceDirection(face, static_cast<float>(col), static_cast<float>(row), size));
            image.setFloat(col, row, c.r, c.g, c.b);
        }
    }
    return image;
}

} // namespace assetgen
