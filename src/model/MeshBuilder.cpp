/*
 * Prepares geometry on the CPU: picks Assimp's import flags, merges vertices that are equal byte
 * for byte, words the report on skipped faces and derives a tangent frame for each vertex. Merging
 * runs every vertex through VertexJoiner, a hash table that stores places in the output array
 * instead of copies, and then redirects the indices. computeTangents adds to the tangents and
 * bitangents already in the vertices, so they should be zero when it starts.
 */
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
    // Unlike modelImportFlags, this requests no joining, normals or tangents from Assimp.
    unsigned flags = aiProcess_Triangulate;
    if (flipUVs)
        flags |= aiProcess_FlipUVs;
    return flags;
}

namespace {

std::uint64_t mixWords(std::uint64_t hash, const void* data, std::size_t size)
{
    // Word by word (both records are whole words long), each word spread over the others.
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t k = 0; k + 8 <= size; k += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + k, 8);
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
        // The multiplication carries differences upward only; this brings the high bits down to
        // the low ones, which choose the slot.
        hash ^= hash >> 32;
    }
    return hash;
}

static_assert(sizeof(Vertex) % 8 == 0 && sizeof(glm::vec4) % 8 == 0, "hashed as whole words");

} // namespace

VertexJoiner::VertexJoiner(std::vector<Vertex>& vertices, std::vector<glm::vec4>* colors, std::size_t expected)
    : vertices(vertices)
    , colors(colors)
{
    // The size stays a power of two so that a mask can replace the modulo. For 100 expected
    // vertices it doubles from 16 to 256, the first size not below 200.
    std::size_t slots = 16;
    while (slots < expected * 2)
        slots <<= 1;
    table.assign(slots, 0);
}

unsigned VertexJoiner::add(const Vertex& vertex, const glm::vec4& color)
{
    // Keeps the table at most half full, so the probing below always reaches an empty slot and
    // ends.
    if ((vertices.size() + 1) * 2 > table.size())
        grow();
    std::size_t slot = hashOf(vertex, color) & (table.size() - 1);
    for (;;) {
        // Slots hold the place plus one, which leaves 0 free to mean empty.
        const std::uint32_t held = table[slot];
        if (held == 0)
            break;
        const std::size_t place = held - 1;
        // Compares bytes, not values: 0.0 and -0.0 stay apart, while NaNs with the same bits are
        // joined.
        if (std::memcmp(&vertices[place], &vertex, sizeof(Vertex)) == 0
            && (colors == nullptr || std::memcmp(&(*colors)[place], &color, sizeof(glm::vec4)) == 0))
            return static_cast<unsigned>(place);
        slot = (slot + 1) & (table.size() - 1);
    }
    table[slot] = static_cast<std::uint32_t>(vertices.size() + 1);
    vertices.push_back(vertex);
    if (colors != nullptr)
        colors->push_back(color);
    return static_cast<unsigned>(vertices.size() - 1);
}

std::uint64_t VertexJoiner::hashOf(const Vertex& vertex, const glm::vec4& color) const
{
    std::uint64_t hash = mixWords(0xCBF29CE484222325ull, &vertex, sizeof(Vertex));
    if (colors != nullptr)
        hash = mixWords(hash, &color, sizeof(glm::vec4));
    return hash ^ (hash >> 29);
}

void VertexJoiner::grow()
{
    // A slot depends on the table size, so every entry is placed anew. The stored vertices already
    // differ from each other and need no comparing, and they do not move, so places returned by
    // add stay valid.
    table.assign(table.size() * 2, 0);
    const glm::vec4 none(0.0f);
    for (std::size_t place = 0; place < vertices.size(); ++place) {
        std::size_t slot = hashOf(vertices[place], colors != nullptr ? (*colors)[place] : none) & (table.size() - 1);
        while (table[slot] != 0)
            slot = (slot + 1) & (table.size() - 1);
        table[slot] = static_cast<std::uint32_t>(place + 1);
    }
}

bool joinIdenticalVertices(std::vector<Vertex>& vertices, std::vector<unsigned>& indices, std::vector<glm::vec4>& colors)
{
    const std::size_t count = vertices.size();
    // One vertex has nothing to join with, and the upper limit keeps place plus one within the
    // table's 32-bit slots.
    if (count < 2 || count >= 0x7fffffffu)
        return false;
    const bool withColors = colors.size() == count;
    std::vector<Vertex> joined;
    std::vector<glm::vec4> joinedColors;
    // Maps old places to new ones: vertices A, B, A, C give 0, 1, 0, 2.
    std::vector<unsigned> newPlace(count);
    {
        // The joiner refers to both output arrays, so its scope closes before they are moved away.
        VertexJoiner joiner(joined, withColors ? &joinedColors : nullptr, count);
        const glm::vec4 none(0.0f);
        for (std::size_t i = 0; i < count; ++i)
            newPlace[i] = joiner.add(vertices[i], withColors ? colors[i] : none);
    }
    if (joined.size() == count)
        return false;
    joined.shrink_to_fit();
    vertices = std::move(joined);
    if (withColors) {
        joinedColors.shrink_to_fit();
        colors = std::move(joinedColors);
    }
    for (unsigned& index : indices)
        if (index < count)
            index = newPlace[index];
    return true;
}

std::string modelDirectory(const std::string& path)
{
    // "models/town/house.obj" gives "models/town"; a bare file name gives the current directory.
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return path.substr(0, slash);
}

std::string skippedFacesReport(const std::string& meshName, size_t skipped, size_t faces)
{
    const std::string quoted = "\"" + meshName + "\"";
    // Tested first, so a mesh with no faces at all yields no report instead of matching the next
    // case.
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
    // The chosen axis is never close to parallel with n, so the difference has a length to
    // normalise. For n = (0, 1, 0) the result is (1, 0, 0).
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
        // Solves the two edges for the directions in which u and v grow. Edges (1, 0, 0) and (0,
        // 1, 0) with texture steps (2, 0) and (0, 2) give f = 0.25 and t = (0.5, 0, 0).
        const glm::vec3 t = f * (dV2 * e1 - dV1 * e2);
        const glm::vec3 b = f * (dU1 * e2 - dU2 * e1);
        if (!isUsable(t) || !isUsable(b))
            continue;
        // Added without normalising, so a vertex shared by several triangles ends up with a
        // weighted sum of their directions.
        v0.tangent += t;
        v1.tangent += t;
        v2.tangent += t;
        v0.bitangent += b;
        v1.bitangent += b;
        v2.bitangent += b;
    }

    for (Vertex& vertex : vertices) {
        const float normalLength = glm::length(vertex.normal);
        // A normal of no usable length is replaced by +Y for this calculation only; vertex.normal
        // itself is not changed.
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
        // Turned to the side of the summed bitangent, which keeps mirrored texture coordinates
        // mirrored. With no sum the dot product is 0 and the cross product stands.
        if (glm::dot(b, accumulatedB) < 0.0f)
            b = -b;
        vertex.bitangent = b / glm::length(b);
    }
}

} // namespace meshbuilder
