/*
 * Measures models on the CPU from their stored vertices: a model-space box at rest or under bone
 * matrices, the sum of the normals, and the world box of a model-space box. The rest box is the
 * posed one with an empty matrix list, so both share one loop and one rule for failure. Callers
 * must test the returned bool before using a box, since a failed measurement writes nothing to the
 * outputs.
 */
#include "scene/ObjectBounds.h"

#include "model/Model.h"

#include <cmath>
#include <limits>

namespace {

// The matrix the lighting program skins a vertex with: its used slots' matrices weighted, slots
// outside the list ignored, and no skinning at all when no slot counts.
glm::mat4 skinMatrix(const Vertex& vertex, const std::vector<glm::mat4>& boneMatrices)
{
    glm::mat4 blended(0.0f);
    float total = 0.0f;
    for (int slot = 0; slot < MAX_BONE_INFLUENCE; ++slot) {
        const int bone = vertex.boneIds[slot];
        if (bone < 0 || static_cast<std::size_t>(bone) >= boneMatrices.size())
            continue;
        blended += boneMatrices[static_cast<std::size_t>(bone)] * vertex.weights[slot];
        total += vertex.weights[slot];
    }
    // The total only tells whether a slot counted. The blend is not divided by it, so it relies on
    // weights that sum to one.
    return total > 0.0f ? blended : glm::mat4(1.0f);
}

} // namespace

bool modelBox(const Model& model, glm::vec3& boxMin, glm::vec3& boxMax) { return posedModelBox(model, {}, boxMin, boxMax); }

bool posedModelBox(
    const Model& model, const std::vector<glm::mat4>& boneMatrices, glm::vec3& boxMin, glm::vec3& boxMax)
{
    // Starting from inverted extremes lets the first vertex set both; starting at zero would pull
    // the origin into the box.
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(-std::numeric_limits<float>::max());
    bool any = false;
    for (const Mesh& mesh : model.meshes) {
        for (const Vertex& vertex : mesh.vertices) {
            const glm::vec3 p = boneMatrices.empty()
                ? vertex.position
                : glm::vec3(skinMatrix(vertex, boneMatrices) * glm::vec4(vertex.position, 1.0f));
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                return false;
            low = glm::min(low, p);
            high = glm::max(high, p);
            any = true;
        }
    }
    if (any) {
        boxMin = low;
        boxMax = high;
    }
    return any;
}

glm::vec3 normalSum(const Model& model)
{
    glm::vec3 sum(0.0f);
    for (const Mesh& mesh : model.meshes)
        for (const Vertex& vertex : mesh.vertices)
            if (std::isfinite(vertex.normal.x) && std::isfinite(vertex.normal.y) && std::isfinite(vertex.normal.z))
                sum += vertex.normal;
    return sum;
}

void carryBox(const glm::vec3& boxMin, const glm::vec3& boxMax, const glm::mat4& matrix, glm::vec3& worldMin,
    glm::vec3& worldMax)
{
    // Bits 0, 1 and 2 choose the far x, y and z, so corner 5 is (max x, min y, max z). The outputs
    // are written while the inputs are still being read, so they must be different variables.
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p((corner & 1) ? boxMax.x : boxMin.x, (corner & 2) ? boxMax.y : boxMin.y,
            (corner & 4) ? boxMax.z : boxMin.z);
        const glm::vec3 world(matrix * glm::vec4(p, 1.0f));
        worldMin = corner == 0 ? world : glm::min(worldMin, world);
        worldMax = corner == 0 ? world : glm::max(worldMax, world);
    }
}
