/*
 * Turns simple shapes into vertices and triangles appended to one mesh part. Each shape works out
 * positions, normals and texture coordinates, stores them through addVertex and joins the returned
 * indices with addTriangle; box does this through six quads. Texture coordinates are worked out
 * with 0 to 1 spanning the image, then scaled into the caller's UvRegion. Existing geometry is
 * never altered, so shapes can be added in any order, but the part must outlive the builder that
 * refers to it.
 */
#include "MeshBuilder.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr float pi = 3.14159265358979f;

glm::vec2 inRegion(const UvRegion& r, float u, float v)
{
    // Nothing is clamped here: u = 2 lands a full region width beyond the right edge, so callers
    // must stay within 0 to 1 when the region is an atlas cell.
    return r.origin + glm::vec2(u, v) * r.size;
}

} // namespace

std::uint32_t MeshBuilder::addVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv)
{
    MeshVertex v;
    v.position = p;
    v.normal = n;
    v.uv = uv;
    part.vertices.push_back(v);
    // The index counts from the start of the whole part, so shapes added later need no offset of
    // their own.
    return static_cast<std::uint32_t>(part.vertices.size() - 1);
}

void MeshBuilder::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    part.indices.push_back(a);
    part.indices.push_back(b);
    part.indices.push_back(c);
}

void MeshBuilder::quad(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                       float tileU, float tileV, const UvRegion& region)
{
    // The normal comes from the corner at p0 alone, so the points must lie in one plane, and the
    // two edges there must be neither zero nor parallel, or normalize divides by zero.
    const glm::vec3 n = glm::normalize(glm::cross(p1 - p0, p3 - p0));
    // The longer of two opposite edges counts, so that no piece of a tapering quad is larger than
    // a tile.
    const float lenU = std::max(glm::length(p1 - p0), glm::length(p2 - p3));
    const float lenV = std::max(glm::length(p3 - p0), glm::length(p2 - p1));
    // The small slack stops rounding from adding a cut: 2.0001 tiles still give 2 pieces. A length
    // of 2.5 tiles gives 3 equal pieces, each showing 0.833 of the image from u = 0.
    const int cutsU = std::max(1, static_cast<int>(std::ceil(lenU / tileU - 1e-3f)));
    const int cutsV = std::max(1, static_cast<int>(std::ceil(lenV / tileV - 1e-3f)));
    auto at = [&](float s, float t) {
        const glm::vec3 bottom = p0 + (p1 - p0) * s;
        const glm::vec3 top = p3 + (p2 - p3) * s;
        return bottom + (top - bottom) * t;
    };
    for (int j = 0; j < cutsV; ++j) {
        const float t0 = static_cast<float>(j) / cutsV, t1 = static_cast<float>(j + 1) / cutsV;
        // Piece heights in tile units; the bottom of each tile lies at the image's bottom.
        const float v0 = 1.0f, v1 = 1.0f - std::min(1.0f, (t1 - t0) * lenV / tileV);
        for (int i = 0; i < cutsU; ++i) {
            const float s0 = static_cast<float>(i) / cutsU, s1 = static_cast<float>(i + 1) / cutsU;
            const float u0 = 0.0f, u1 = std::min(1.0f, (s1 - s0) * lenU / tileU);
            // Pieces don't share vertices, because the same point needs u1 at the end of one piece
            // and 0 at the start of the next.
            const auto a = addVertex(at(s0, t0), n, inRegion(region, u0, v0));
            const auto b = addVertex(at(s1, t0), n, inRegion(region, u1, v0));
            const auto c = addVertex(at(s1, t1), n, inRegion(region, u1, v1));
            const auto d = addVertex(at(s0, t1), n, inRegion(region, u0, v1));
            addTriangle(a, b, c);
            addTriangle(a, c, d);
        }
    }
}

void MeshBuilder::triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, float tile, const UvRegion& region)
{
    const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    const glm::vec3 ax = glm::normalize(b - a);
    // n, ax and ay are perpendicular unit vectors, so the dot products below measure metres along
    // a->b and away from that edge.
    const glm::vec3 ay = glm::cross(n, ax);
    auto uvOf = [&](const glm::vec3& p) {
        const glm::vec3 d = p - a;
        // Points further than one tile from a, or behind it, are clamped to the image's edge,
        // which stretches the texture there. v is 1 at a and falls towards c.
        const float u = std::min(1.0f, std::max(0.0f, glm::dot(d, ax) / tile));
        const float v = std::min(1.0f, std::max(0.0f, 1.0f - glm::dot(d, ay) / tile));
        return inRegion(region, u, v);
    };
    // C++ leaves the order of these addVertex calls open, but each index still belongs to its own
    // corner, so the winding holds.
    addTriangle(addVertex(a, n, uvOf(a)), addVertex(b, n, uvOf(b)), addVertex(c, n, uvOf(c)));
}

void MeshBuilder::box(const glm::vec3& c, const glm::vec3& h, float tile, const UvRegion& region, const glm::vec3& X,
                      const glm::vec3& Y, const glm::vec3& Z)
{
    // Corners are chosen by the signs passed to P. The faces point outwards only if the axes are
    // right-handed (X cross Y = Z) and the half extents are positive.
    const glm::vec3 x = X * h.x, y = Y * h.y, z = Z * h.z;
    auto P = [&](float sx, float sy, float sz) { return c + x * sx + y * sy + z * sz; };
    quad(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), tile, tile, region);     // +z
    quad(P(1, -1, -1), P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), tile, tile, region); // -z
    quad(P(1, -1, 1), P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), tile, tile, region);     // +x
    quad(P(-1, -1, -1), P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), tile, tile, region); // -x
    quad(P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), P(-1, 1, -1), tile, tile, region);     // +y
    quad(P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1), tile, tile, region); // -y
}

void MeshBuilder::cylinder(const glm::vec3& base, const glm::vec3& axis, float r0, float r1, float length, int segments,
                           int rings, bool caps, const UvRegion& region, float repeatAround, float repeatAlong,
                           const glm::vec3& squash)
{
    const glm::vec3 a = glm::normalize(axis);
    // The helper must not be nearly parallel to the axis, or the cross product shrinks towards
    // zero and gives no usable direction.
    const glm::vec3 helper = std::fabs(a.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    // e1 points "forward" (towards +z for vertical tubes) so the texture seam sits at the back.
    glm::vec3 e1 = glm::normalize(glm::cross(helper, a));
    // For an upward axis this is (0, 1, 0) x (1, 0, 0) = (0, 0, -1): angle 0 and the seam lie on
    // the -z side, and the middle of the texture faces +z.
    if (std::fabs(a.y) > 0.9f) e1 = glm::normalize(glm::cross(a, glm::vec3(1, 0, 0)));
    const glm::vec3 e2 = glm::cross(a, e1);
    // Radius lost per unit of length tilts the normals of a tapered tube: from 1 to 0.5 over a
    // length of 2 gives 0.25. A straight tube gives 0.
    const float slope = (r0 - r1) / length;
    const std::uint32_t first = static_cast<std::uint32_t>(part.vertices.size());
    for (int j = 0; j <= rings; ++j) {
        const float t = static_cast<float>(j) / rings;
        const float r = r0 + (r1 - r0) * t;
        // The last column repeats the position of the first, because the seam needs both s = 0 and
        // s = 1. Each row therefore holds segments + 1 vertices, which is the stride used below.
        for (int i = 0; i <= segments; ++i) {
            const float s = static_cast<float>(i) / segments;
            const float ang = s * 2.0f * pi;
            const glm::vec3 radial = (e1 * std::cos(ang) * squash.x + e2 * std::sin(ang) * squash.z);
            const glm::vec3 p = base + a * (length * t) + radial * r;
            const glm::vec3 n = glm::normalize(glm::normalize(radial) + a * slope);
            addVertex(p, n, inRegion(region, s * repeatAround, (1.0f - t) * repeatAlong));
        }
    }
    const std::uint32_t stride = static_cast<std::uint32_t>(segments + 1);
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < segments; ++i) {
            const std::uint32_t v00 = first + j * stride + i, v01 = v00 + 1, v10 = v00 + stride, v11 = v10 + 1;
            addTriangle(v00, v01, v11);
            addTriangle(v00, v11, v10);
        }
    }
    if (caps) {
        for (int end = 0; end < 2; ++end) {
            const float r = end == 0 ? r0 : r1;
            // A tube that tapers to a point needs no cap at that end.
            if (r <= 0.0f) continue;
            const glm::vec3 centre = base + a * (end == 0 ? 0.0f : length);
            const glm::vec3 n = end == 0 ? -a : a;
            // Caps get their own vertices, since their normals run along the axis while those of
            // the side point outwards.
            const std::uint32_t c = addVertex(centre, n, inRegion(region, 0.5f, 0.5f));
            const std::uint32_t ring0 = static_cast<std::uint32_t>(part.vertices.size());
            for (int i = 0; i <= segments; ++i) {
                const float ang = static_cast<float>(i) / segments * 2.0f * pi;
                const glm::vec3 radial = e1 * std::cos(ang) * squash.x + e2 * std::sin(ang) * squash.z;
                addVertex(centre + radial * r, n,
                          inRegion(region, 0.5f + 0.5f * std::cos(ang), 0.5f + 0.5f * std::sin(ang)));
            }
            for (int i = 0; i < segments; ++i) {
                // The base is seen from the opposite direction, so its triangles run the other way
                // round to keep facing outwards.
                if (end == 0) addTriangle(c, ring0 + i + 1, ring0 + i);
                else addTriangle(c, ring0 + i, ring0 + i + 1);
            }
        }
    }
}

void MeshBuilder::ellipsoid(const glm::vec3& c, const glm::vec3& radii, int segments, int rings, const UvRegion& region,
                            const glm::vec3& X, const glm::vec3& Y, const glm::vec3& Z)
{
    const std::uint32_t first = static_cast<std::uint32_t>(part.vertices.size());
    for (int j = 0; j <= rings; ++j) {
        const float t = static_cast<float>(j) / rings;
        const float phi = t * pi; // 0 at the top
        for (int i = 0; i <= segments; ++i) {
            const float s = static_cast<float>(i) / segments;
            const float th = s * 2.0f * pi;
            // Unit sphere point: th = 0 faces +z.
            const glm::vec3 u(std::sin(phi) * std::sin(th), std::cos(phi), std::sin(phi) * std::cos(th));
            const glm::vec3 local = u * radii;
            const glm::vec3 p = c + X * local.x + Y * local.y + Z * local.z;
            // Dividing by the radii gives the true surface direction, so no radius may be zero.
            // With radii (2, 1, 1), the unit point (0.707, 0.707, 0) gives (0.354, 0.707, 0),
            // leaning towards the short axis.
            const glm::vec3 nl = u / radii;
            const glm::vec3 n = glm::normalize(X * nl.x + Y * nl.y + Z * nl.z);
            addVertex(p, n, inRegion(region, s, t));
        }
    }
    const std::uint32_t stride = static_cast<std::uint32_t>(segments + 1);
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < segments; ++i) {
            const std::uint32_t v00 = first + j * stride + i, v01 = v00 + 1, v10 = v00 + stride, v11 = v10 + 1;
            // All vertices of a pole row share one position, so one triangle of each cell there
            // would have no area and is left out. With 8 segments and 4 rings, 48 triangles remain
            // instead of 64.
            if (j != 0) addTriangle(v00, v10, v01);
            if (j != rings - 1) addTriangle(v01, v10, v11);
        }
    }
}

void MeshBuilder::ring(const glm::vec3& c, const glm::vec3& normal, float inner, float outer, int segments, float tile,
                       const UvRegion& region)
{
    const glm::vec3 n = glm::normalize(normal);
    const glm::vec3 helper = std::fabs(n.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 e1 = glm::normalize(glm::cross(helper, n));
    const glm::vec3 e2 = glm::cross(n, e1);
    auto uvOf = [&](const glm::vec3& p) {
        const glm::vec3 d = p - c;
        // The image is centred on c and isn't clamped, so it stays inside the region only while
        // outer is at most half of tile.
        return inRegion(region, 0.5f + glm::dot(d, e1) / tile, 0.5f - glm::dot(d, e2) / tile);
    };
    for (int i = 0; i < segments; ++i) {
        const float a0 = static_cast<float>(i) / segments * 2.0f * pi, a1 = static_cast<float>(i + 1) / segments * 2.0f * pi;
        const glm::vec3 d0 = e1 * std::cos(a0) + e2 * std::sin(a0), d1 = e1 * std::cos(a1) + e2 * std::sin(a1);
        const glm::vec3 pi0 = c + d0 * inner, pi1 = c + d1 * inner, po0 = c + d0 * outer, po1 = c + d1 * outer;
        const auto A = addVertex(po0, n, uvOf(po0)), B = addVertex(po1, n, uvOf(po1));
        if (inner > 0.0f) {
            const auto C = addVertex(pi1, n, uvOf(pi1)), D = addVertex(pi0, n, uvOf(pi0));
            addTriangle(A, B, C);
            addTriangle(A, C, D);
        } else {
            // Without a hole the ring becomes a disc, and each slice needs one triangle to the
            // centre instead of two.
            const auto C = addVertex(c, n, uvOf(c));
            addTriangle(A, B, C);
        }
    }
}

} // namespace assetgen
