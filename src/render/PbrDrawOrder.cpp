/*
 * Sorts the meshes of opened models into three lists by alpha mode, measuring each from the eye to
 * its centre in world space. Objects without a model or a source path are skipped. The opaque and
 * blended lists are then ordered by distance, in opposite directions.
 */
#include "render/PbrDrawOrder.h"

#include "model/Model.h"
#include "model/SceneObject.h"

#include <algorithm>

bool drawnPhysicallyBased(const SceneObject& object) { return !object.sourcePath.empty(); }

void planPbrDraws(const std::vector<SceneObject>& objects, const glm::vec3& eye, PbrDrawPlan& plan)
{
    plan.opaque.clear();
    plan.masked.clear();
    plan.blended.clear();
    for (const SceneObject& object : objects) {
        if (object.model == nullptr || !drawnPhysicallyBased(object))
            continue;
        for (Mesh& mesh : object.model->meshes) {
            const glm::vec3 where(object.modelMatrix * glm::vec4(mesh.centre, 1.0f));
            const glm::vec3 offset = where - eye;
            // The draw points into the objects and their meshes, so the plan holds only while
            // neither is moved. Squared distance sorts like distance without a root: an offset of
            // (3, 0, 4) gives 25.
            const LitDraw draw {&object, &mesh, glm::dot(offset, offset)};
            switch (mesh.material.alphaMode) {
            case AlphaMode::Mask:
                plan.masked.push_back(draw);
                break;
            case AlphaMode::Blend:
                plan.blended.push_back(draw);
                break;
            case AlphaMode::Opaque:
                plan.opaque.push_back(draw);
                break;
            }
        }
    }
    // Stable: equal distances keep list order, so a still view draws alike every frame.
    std::stable_sort(plan.opaque.begin(), plan.opaque.end(),
        [](const LitDraw& a, const LitDraw& b) { return a.distanceSquared < b.distanceSquared; });
    std::stable_sort(plan.blended.begin(), plan.blended.end(),
        [](const LitDraw& a, const LitDraw& b) { return a.distanceSquared > b.distanceSquared; });
}
