/*
 * Supplies model import with its flags, directory, report line and tangent frames, all computed
 * from the arguments alone. The bulk is computeTangents, which works in two passes: the first adds
 * each triangle's tangent and bitangent to its three corners, the second turns the sums into one
 * frame per vertex.
 */
#include "model/MeshBuilder.h"

#include <assimp/postprocess.h>

#include <cmath>

namespace meshbuilder {

unsigned modelImportFlags(bool flipUVs)
{
    unsigned flags = aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices | aiProcess_Triangulate
        | aiProcess_GenSmoothNormals;
    if (flipUVs)
        flags |= aiProcess_FlipUVs;
    return flags;
}

std::string modelDirectory(const std::string& path)
{
    // A file in the root, such as /model.obj, gives an empty string, to which a '/' and a file
    // name can still be added.
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return path.substr(0, slash);
}

std::string skippedFacesReport(const std::string& meshName, size_t skipped, size_t faces)
{
    const std::string quoted = "\"" + meshName + "\"";
    // This test comes before the comparison with the face count, so a mesh with 0 faces and 0
    // skipped gives no line.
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
    // The smallest component of a unit vector is at most about 0.58, so the difference below
    // cannot shrink to zero length. For n = (0, 1, 0) the x axis stays.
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
    // The sums start from whatever tangent and bitangent already hold, so both should be zero on
    // entry.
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
        // Solves e1 = dU1 * t + dV1 * b and e2 = dU2 * t + dV2 * b. With e1 = (2, 0, 0), e2 = (0,
        // 2, 0) and texture steps (1, 0) and (0, 1), f is 1, t is (2, 0, 0) and b is (0, 2, 0).
        // The results are left unnormalised, so longer ones weigh more in the sum.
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
        // The comparison below is written negated so that a zero sum, where 0 > 0 is false, also
        // takes the fallback.
        const float tLength = glm::length(t);
        // A tangent that is zero or (nearly) along the normal leaves no usable direction after
        // Gram-Schmidt; any perpendicular one still gives a valid frame.
        if (!(tLength > 1e-4f * glm::length(accumulatedT)) || !std::isfinite(tLength))
            t = anyPerpendicular(n);
        else
            t /= tLength;
        vertex.tangent = t;

        // The bitangent is rebuilt from n and t to be exactly perpendicular; the summed one only
        // picks its sign, which keeps mirrored texture coordinates mirrored.
        glm::vec3 b = glm::cross(n, t);
        if (glm::dot(b, accumulatedB) < 0.0f)
            b = -b;
        vertex.bitangent = b / glm::length(b);
    }
}

} // namespace meshbuilder
