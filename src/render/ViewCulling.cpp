/*
 * Removes draws whose mesh box lies outside the view. cullLitDraws runs cullDraws on both lists of
 * the plan, and that asks boxMayShow about each mesh it can judge. Doubtful cases are kept, so an
 * unseen mesh may still be drawn.
 */
#include "render/ViewCulling.h"

#include "model/Mesh.h"
#include "model/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace culling {

bool boxMayShow(const glm::mat4& toClip, const glm::mat4& modelMatrix, const glm::vec3& low, const glm::vec3& high)
{
    const glm::mat4 toClipFromModel = toClip * modelMatrix;
    glm::vec4 corners[8];
    for (int k = 0; k < 8; ++k) {
        // The bits of k pick the corner: 5 takes high x, low y and high z.
        const glm::vec3 corner((k & 1) ? high.x : low.x, (k & 2) ? high.y : low.y, (k & 4) ? high.z : low.z);
        corners[k] = toClipFromModel * glm::vec4(corner, 1.0f);
        if (!std::isfinite(corners[k].x) || !std::isfinite(corners[k].y) || !std::isfinite(corners[k].z)
            || !std::isfinite(corners[k].w))
            return true;
    }
    // The clip planes -w <= x, y, z <= w.
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {1.0f, -1.0f}) {
            bool allBeyond = true;
            // With w = 2, x = 3 gives 2 - 3 = -1 for side 1, beyond the right plane; side -1 tests
            // the left one.
            for (const glm::vec4& c : corners)
                allBeyond = allBeyond && c.w - side * c[axis] < 0.0f;
            if (allBeyond)
                return false;
        }
    }
    // A box can still miss the view here, when its corners are outside different planes.
    return true;
}

void cullDraws(std::vector<LitDraw>& draws, const glm::mat4& viewProjection)
{
    const auto hidden = [&](const LitDraw& draw) {
        if (draw.object == nullptr || draw.mesh == nullptr || draw.object->animator != nullptr
            || draw.mesh->hasMorphTargets())
            return false;
        return !boxMayShow(viewProjection, draw.object->modelMatrix, draw.mesh->boundsLow, draw.mesh->boundsHigh);
    };
    draws.erase(std::remove_if(draws.begin(), draws.end(), hidden), draws.end());
}

void cullLitDraws(LitDrawPlan& plan, const glm::mat4& viewProjection)
{
    cullDraws(plan.opaque, viewProjection);
    cullDraws(plan.alphaTested, viewProjection);
}

} // namespace culling
