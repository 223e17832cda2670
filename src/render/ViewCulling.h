#pragma once

#include "render/LitDrawOrder.h"

#include <glm/glm.hpp>

#include <vector>

// Leaves out of a pass what cannot reach its image: a mesh whose box, where its object stands,
// lies wholly outside one plane of the view's volume. No GL call.
namespace culling {

// Whether the box low..high of model space, placed by modelMatrix, may show through toClip
// (a view-projection matrix): false only when all eight corners lie beyond one clip plane.
// A box with a corner that is not finite may show.
bool boxMayShow(const glm::mat4& toClip, const glm::mat4& modelMatrix, const glm::vec3& low, const glm::vec3& high);

// Drops the draws whose mesh cannot show through viewProjection, keeping the others' order.
// Only still meshes are judged (as below).
void cullDraws(std::vector<LitDraw>& draws, const glm::mat4& viewProjection);

// The same for both lists of the town's plan.
// Only still meshes are judged: a skinned object's bones or a mesh's morph targets move its
// vertices away from the bind pose the box was taken from.
void cullLitDraws(LitDrawPlan& plan, const glm::mat4& viewProjection);

} // namespace culling
