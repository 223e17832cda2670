#pragma once

#include <glm/glm.hpp>

#include <vector>

class Mesh;
struct SceneObject;

// One mesh of one object in the lit pass.
struct LitDraw {
    const SceneObject* object = nullptr;
    Mesh* mesh = nullptr;
    // From the eye to the mesh's centre where the object stands, squared.
    float distanceSquared = 0.0f;
};

// The lit pass's draws: the meshes the alpha cut cannot touch, nearest first, so that the
// depth test rejects what they hide before it is shaded; then the meshes that need the cut, in
// list order. The lists are refilled each frame (kept to reuse their storage).
struct LitDrawPlan {
    std::vector<LitDraw> opaque;
    std::vector<LitDraw> alphaTested;
};

// Every mesh of every town object that has a model (not those opened from files). No GL call.
void planLitDraws(const std::vector<SceneObject>& objects, const glm::vec3& eye, LitDrawPlan& plan);
