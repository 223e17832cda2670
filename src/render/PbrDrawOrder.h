#pragma once

#include "render/LitDrawOrder.h"

#include <glm/glm.hpp>

#include <vector>

struct SceneObject;

// Whether the object is drawn with the opened models' program: it came from a file the user
// opened.
bool drawnPhysicallyBased(const SceneObject& object);

// The opened models' draws in the lit pass, after the town's: OPAQUE meshes nearest first (the
// program without the cut), MASK meshes in list order (with it), then BLEND meshes farthest
// first, to be blended over everything opaque. Refilled each frame. No GL call.
struct PbrDrawPlan {
    std::vector<LitDraw> opaque;
    std::vector<LitDraw> masked;
    std::vector<LitDraw> blended;
};

void planPbrDraws(const std::vector<SceneObject>& objects, const glm::vec3& eye, PbrDrawPlan& plan);
