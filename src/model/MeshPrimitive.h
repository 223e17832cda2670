#pragma once

#include <glm/glm.hpp>

#include <vector>

// What a mesh's indices make: the town's meshes are triangles; a user's file may also hold
// points and lines, which are drawn as such.
enum class MeshPrimitive { Triangles, Lines, Points };

// One morph target of a mesh: per-vertex offsets added, times the target's weight, to the
// mesh's own attributes. A list is either empty (the target leaves that attribute alone) or
// holds one entry per vertex of the mesh.
struct MorphTarget {
    std::vector<glm::vec3> positionOffsets;
    std::vector<glm::vec3> normalOffsets;
    std::vector<glm::vec3> tangentOffsets;
};
