#include "model/MeshBuilder.h"

#include <assimp/postprocess.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace meshbuilder {

unsigned modelImportFlags(bool flipUVs)
{
    unsigned flags = aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices | aiProcess_Triangulate
        | aiProcess_GenSmoothNormals;
    if (flipUVs)
        flags |= aiProcess_FlipUVs;
    return flags;
}

unsigned userReadFlags(bool flipUVs)
{
    unsigned flags = aiProcess_Triangulate;
    if (flipUVs)
        flags |= aiProcess_FlipUVs;
    return flags;
}

bool joinIdenticalVertices(std::vector<Vertex>& vertices, std::vector<unsigned>& indices, std::vector<glm::vec4>& colors)
{
    const std::size_t count = vertices.size();
    if (count < 2 || count > 0xffffffffu / 2)
        return false;
    const bool withColors = colors.size() == count;
    const auto same = [&](std::size_t a, std::size_t b) {
        return std::memcmp(&vertices[a], &vertices[b], sizeof(Vertex)) == 0
            && (!withColors || std::memcmp(&colors[a], &colors[b], sizeof(glm::vec4)) == 0);
    };
    const auto hashOf = [&](std::size_t i) {
        // FNV-1a over the vertex's bytes (and its colour's): the vertex has no padding.
        std::uint64_t hash = 1469598103934665603ull;
        const auto mix = [&hash](const void* data, std::size_t size) {
            const auto* bytes = static_cast<const unsigned char*>(data);
            for (std::size_t k = 0; k < size; ++k)
                hash = (hash ^ bytes[k]) * 1099511628211ull;
        };
        mix(&vertices[i], sizeof(Vertex));
        if (withColors)
            mix(&colors[i], sizeof(glm::vec4));
        return hash ^ (hash >> 29);
    };
    // Open addressing over at least twice as many slots as vertices; each slot holds the
    // joined vertex's new place plus one (0: empty).
    std::size_t slots = 1;
    while (slots < count * 2)
        slots <<= 1;
    std::vector<std::uint32_t> table(slots, 0);
    std::vector<std::uint32_t> newPlace(count);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t slot = hashOf(i) & (slots - 1);
        for (;;) {
            const std::uint32_t held = table[slot];
            if (held == 0) {
                table[slot] = static_cast<std::uint32_t>(kept + 1);
                if (kept != i) {
                    vertices[kept] = vertices[i];
                    if (withColors)
                        colors[kept] = colors[i];
                }
                newPlace[i] = static_cast<std::uint32_t>(kept++);
                break;
            }
            if (same(held - 1, i)) {
                newPlace[i] = held - 1;
                break;
            }
            slot = (slot + 1) & (slots - 1);
        }
    }
    if (kept == count)
        return false;
    vertices.resize(kept);
    vertices.shrink_to_fit();
    if (withColors) {
        colors.resize(kept);
        colors.shrink_to_fit();
    }
    for (unsigned& index : indices)
        if (index < count)
            index = newPlace[index];
    return true;
}

std::string modelDirectory(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return path.substr(0, slash);
}

std::string skippedFacesReport(const std::string& meshName, size_t skipped, size_t faces)
{
    const std::string quoted = "\"" + meshName + "\"";
    if (skipped == 0)
        return std::string();
    if (skipped >= faces)
        return "Skipping mesh " + quoted + ": it has no triangles, only lines or points";
    if (skipped == 1)
        return "Skipping 1 face of mesh " + quoted + " that is a line or a point";
    return "Skipping " + std::to_string(skipped) + " faces of mesh " + quoted + " that are lines or points";
}

namespace {

bool isUsable(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Any unit vector perpendicular to the unit vector n: the axis least aligned with n, with
// its n-component removed.
glm::vec3 anyPerpendicular(const glm::vec3& n)
{
    const glm::vec3 a = glm::abs(n);
    glm::vec3 axis(1.0f, 0.0f, 0.0f);
    if (a.y < a.x && a.y <= a.z)
        axis = glm::vec3(0.0f, 1.0f, 0.0f);
    else if (a.z < a.x && a.z < a.y)
        axis = glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::normalize(axis - n * glm::dot(n, axis));
}

} // namespace

void computeTangents(std::vector<Vertex>& vertices, const std::vector<unsigned>& indices)
{
    const size_t count = vertices.size();
    for (size_t k = 0; k + 2 < indices.size(); k += 3) {
        const unsigned i0 = indices[k], i1 = indices[k + 1], i2 = indices[k + 2];
        if (i0 >= count || i1 >= count || i2 >= count)
            continue;
        Vertex& v0 = vertices[i0];
        Vertex& v1 = vertices[i1];
        Vertex& v2 = vertices[i2];
        const glm::vec3 e1 = v1.position - v0.position;
        const glm::vec3 e2 = v2.position - v0.position;
        const float dU1 = v1.texCoords.x - v0.texCoords.x;
        const float dV1 = v1.texCoords.y - v0.texCoords.y;
        const float dU2 = v2.texCoords.x - v0.texCoords.x;
        const float dV2 = v2.texCoords.y - v0.texCoords.y;
        const float f = 1.0f / (dU1 * dV2 - dU2 * dV1);
        // A triangle whose texture coordinates span no area says nothing about the tangent.
        if (!std::isfinite(f))
            continue;
        const glm::vec3 t = f * (dV2 * e1 - dV1 * e2);
        const glm::vec3 b = f * (dU1 * e2 - dU2 * e1);
        if (!isUsable(t) || !isUsable(b))
            continue;
        v0.tangent += t;
        v1.tangent += t;
        v2.tangent += t;
        v0.bitangent += b;
        v1.bitangent += b;
        v2.bitangent += b;
    }

    for (Vertex& vertex : vertices) {
        const float normalLength = glm::length(vertex.normal);
        const glm::vec3 n = (normalLength > 0.0f && std::isfinite(normalLength)) ? vertex.normal / normalLength
                                                                                 : glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::vec3 accumulatedT = isUsable(vertex.tangent) ? vertex.tangent : glm::vec3(0.0f);
        const glm::vec3 accumulatedB = isUsable(vertex.bitangent) ? vertex.bitangent : glm::vec3(0.0f);

        glm::vec3 t = accumulatedT - n * glm::dot(n, accumulatedT);
        const float tLength = glm::length(t);
        // A tangent that is zero or (nearly) along the normal leaves no usable direction after
        // Gram-Schmidt; any perpendicular one still gives a valid frame.
        if (!(tLength > 1e-4f * glm::length(accumulatedT)) || !std::isfinite(tLength))
            t = anyPerpendicular(n);
        else
            t /= tLength;
        vertex.tangent = t;

        glm::vec3 b = glm::cross(n, t);
        if (glm::dot(b, accumulatedB) < 0.0f)
            b = -b;
        vertex.bitangent = b / glm::length(b);
    }
}

} // namespace meshbuilder
