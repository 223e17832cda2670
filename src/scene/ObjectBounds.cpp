#include "scene/ObjectBounds.h"

#include "model/Model.h"

#include <cmath>
#include <limits>

bool modelBox(const Model& model, glm::vec3& boxMin, glm::vec3& boxMax)
{
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(-std::numeric_limits<float>::max());
    bool any = false;
    for (const Mesh& mesh : model.meshes) {
        for (const Vertex& vertex : mesh.vertices) {
            const glm::vec3& p = vertex.position;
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

void carryBox(const glm::vec3& boxMin, const glm::vec3& boxMax, const glm::mat4& matrix, glm::vec3& worldMin,
    glm::vec3& worldMax)
{
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p((corner & 1) ? boxMax.x : boxMin.x, (corner & 2) ? boxMax.y : boxMin.y,
            (corner & 4) ? boxMax.z : boxMin.z);
        const glm::vec3 world(matrix * glm::vec4(p, 1.0f));
        worldMin = corner == 0 ? world : glm::min(worldMin, world);
        worldMax = corner == 0 ? world : glm::max(worldMax, world);
    }
}
