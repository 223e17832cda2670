#pragma once

#include "Mesh.h"

namespace assetgen {

// Appends solids to one mesh part. Faces wind counter-clockwise seen from outside.
class MeshBuilder {
public:
    explicit MeshBuilder(MeshPart& part) : part(part) {}

    // Planar quad p0 (bottom-left), p1 (bottom-right), p2 (top-right), p3 (top-left) as seen
    // from its front. The texture repeats every tileU metres along p0->p1 and tileV along
    // p0->p3; the quad is cut at tile borders so each piece maps inside `region` (which lets
    // atlas cells tile). The image's top lies toward p3.
    void quad(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
              float tileU, float tileV, const UvRegion& region = {});
    // Triangle, planar mapping like quad (no cutting; keep it within one tile).
    void triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, float tile, const UvRegion& region = {});

    // Box around `center` with unit axes and half extents along them.
    void box(const glm::vec3& center, const glm::vec3& half, float tile, const UvRegion& region = {},
             const glm::vec3& xAxis = {1, 0, 0}, const glm::vec3& yAxis = {0, 1, 0}, const glm::vec3& zAxis = {0, 0, 1});

    // Tapered tube from `base` along `axis` (unit) of the given length. The texture wraps
    // `repeatAround` times around and `repeatAlong` times along it (keep both 1 in atlas cells).
    void cylinder(const glm::vec3& base, const glm::vec3& axis, float radiusBase, float radiusTop, float length,
                  int segments, int rings, bool caps, const UvRegion& region = {}, float repeatAround = 1.0f,
                  float repeatAlong = 1.0f, const glm::vec3& squash = {1.0f, 1.0f, 1.0f});
    // Ellipsoid with radii along x, y, z (rotated by the given axes).
    void ellipsoid(const glm::vec3& center, const glm::vec3& radii, int segments, int rings,
                   const UvRegion& region = {}, const glm::vec3& xAxis = {1, 0, 0}, const glm::vec3& yAxis = {0, 1, 0},
                   const glm::vec3& zAxis = {0, 0, 1});
    // Ring (annulus) in a plane, facing `normal`.
    void ring(const glm::vec3& center, const glm::vec3& normal, float inner, float outer, int segments, float tile,
              const UvRegion& region = {});

    std::uint32_t addVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv);
    void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

private:
    MeshPart& part;
};

} // namespace assetgen
