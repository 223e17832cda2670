/*
 * Scans the list once for the closest selectable object in a cone about the view direction,
 * measuring to matrix origins, not shapes.
 */
#include "scene/ObjectPicking.h"

#include "scene/ObjectTransform.h"

#include <cmath>

int pickObject(const std::vector<SceneObject>& objects, const glm::vec3& eye, const glm::vec3& front,
    const std::function<bool(const SceneObject&)>& only)
{
    int picked = -1;
    float bestDistance = pickMaxDistance;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i].selectable || (only && !only(objects[i])))
            continue;
        const glm::vec3 d = matrixOrigin(objects[i].modelMatrix) - eye;
        const float r = std::sqrt(glm::dot(d, d));
        if (!(r > 0.0f))
            continue;
        // The dot product is a cosine only while front has unit length.
        if (glm::dot(d / r, front) > pickConeCosine && r < bestDistance) {
            picked = static_cast<int>(i);
            bestDistance = r;
        }
    }
    return picked;
}
