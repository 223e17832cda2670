/*
 * Reduces vertex positions to boxes per mesh and per bone, then carries those boxes to the world
 * for one draw. addMesh runs once per mesh and only grows the bounds it is given; worldBounds then
 * transforms box corners instead of visiting vertices again. One unusable vertex clears boundable,
 * which nothing here sets back, so each later worldBounds call returns false.
 */
#include "render/CasterBounds.h"

#include <cmath>

namespace shadow {

void addMesh(CasterBounds& bounds, const std::vector<Vertex>& vertices, int boneLimit)
{
    Box mesh;
    for (const Vertex& vertex : vertices) {
        const glm::vec3& p = vertex.position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            bounds.boundable = false;
            continue;
        }
        mesh.add(p);
        // The programs skip ids outside 0..boneLimit-1 and keep the rest position when the
        // weights they use add up to nothing.
        float total = 0.0f;
        for (int i = 0; i < MAX_BONE_INFLUENCE; ++i) {
            const int id = vertex.boneIds[i];
            if (id < 0 || id >= boneLimit)
                continue;
            const float weight = vertex.weights[i];
            if (!std::isfinite(weight) || weight < 0.0f)
                bounds.boundable = false;
            else
                total += weight;
        }
        if (!(total > 0.0f)) {
            bounds.unmoved.add(p);
            continue;
        }
        for (int i = 0; i < MAX_BONE_INFLUENCE; ++i) {
            const int id = vertex.boneIds[i];
            if (id < 0 || id >= boneLimit || !(vertex.weights[i] > 0.0f))
                continue;
            // Grows the list only when needed: id 7 on an empty list makes eight boxes, and
            // worldBounds skips those that stay empty.
            if (bounds.bones.size() <= static_cast<size_t>(id))
                bounds.bones.resize(static_cast<size_t>(id) + 1);
            bounds.bones[static_cast<size_t>(id)].add(p);
        }
    }
    // Pushed even when empty, so the boxes keep the order in which the meshes were added.
    bounds.meshes.push_back(mesh);
}

namespace {

// Adds the eight corners of box, taken to the world by toWorld; false for a corner that a
// projective transform sends to or beyond infinity.
bool addPlacedCorners(Box& world, const Box& box, const glm::mat4& toWorld)
{
    // The bits of k choose min or max for x, y and z: k = 5 takes max x, min y and max z.
    for (int k = 0; k < 8; ++k) {
        const glm::vec4 corner = toWorld
            * glm::vec4((k & 1) ? box.max.x : box.min.x, (k & 2) ? box.max.y : box.min.y,
                (k & 4) ? box.max.z : box.min.z, 1.0f);
        if (!(corner.w > 0.0f))
            return false;
        const glm::vec3 point = glm::vec3(corner) / corner.w;
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
            return false;
        world.add(point);
    }
    return true;
}

} // namespace

// On false, out may hold the corners added before the failure, so it is usable only when the
// result is true.
bool worldBounds(const CasterBounds& bounds, const glm::mat4& modelMatrix, const std::vector<glm::mat4>* bones,
    Box& out)
{
    out = Box {};
    if (!bounds.boundable)
        return false;
    if (bones == nullptr) {
        for (const Box& mesh : bounds.meshes)
            if (!mesh.empty() && !addPlacedCorners(out, mesh, modelMatrix))
                return false;
        return true;
    }
    for (size_t id = 0; id < bounds.bones.size(); ++id) {
        if (bounds.bones[id].empty())
            continue;
        if (id >= bones->size() || !addPlacedCorners(out, bounds.bones[id], modelMatrix * (*bones)[id]))
            return false;
    }
    return bounds.unmoved.empty() || addPlacedCorners(out, bounds.unmoved, modelMatrix);
}

} // namespace shadow
