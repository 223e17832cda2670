#include "render/LitDrawOrder.h"

#include "model/Model.h"
#include "model/SceneObject.h"

#include <algorithm>

void planLitDraws(const std::vector<SceneObject>& objects, const glm::vec3& eye, LitDrawPlan& plan)
{
    plan.opaque.clear();
    plan.alphaTested.clear();
    for (const SceneObject& object : objects) {
        // Opened models have a program of their own (PbrDrawOrder).
        if (object.model == nullptr || !object.sourcePath.empty())
            continue;
        for (Mesh& mesh : object.model->meshes) {
            const glm::vec3 where(object.modelMatrix * glm::vec4(mesh.centre, 1.0f));
            const glm::vec3 offset = where - eye;
            const LitDraw draw {&object, &mesh, glm::dot(offset, offset)};
            (mesh.needsAlphaCut() ? plan.alphaTested : plan.opaque).push_back(draw);
        }
    }
    // Stable, so that meshes at the same distance keep list order and every frame of a still
    // view draws alike.
    std::stable_sort(plan.opaque.begin(), plan.opaque.end(),
        [](const LitDraw& a, const LitDraw& b) { return a.distanceSquared < b.distanceSquared; });
}
