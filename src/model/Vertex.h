#pragma once

#include <glm/glm.hpp>

#include <cstddef>

constexpr int MAX_BONE_INFLUENCE = 4;

// The vertex of every model mesh, exactly as the vertex buffer holds it (88 bytes, no gaps).
// Empty bone slots hold id -1 and weight 0; used slots always come first.
struct Vertex {
    glm::vec3 position {0.0f};
    glm::vec3 normal {0.0f};
    glm::vec2 texCoords {0.0f};
    glm::vec3 tangent {0.0f};
    glm::vec3 bitangent {0.0f};
    int boneIds[MAX_BONE_INFLUENCE] = {-1, -1, -1, -1};
    float weights[MAX_BONE_INFLUENCE] = {0.0f, 0.0f, 0.0f, 0.0f};
};

static_assert(sizeof(Vertex) == 88, "the vertex buffer layout is 88 bytes per vertex");
static_assert(offsetof(Vertex, position) == 0, "position at byte 0");
static_assert(offsetof(Vertex, normal) == 12, "normal at byte 12");
static_assert(offsetof(Vertex, texCoords) == 24, "texCoords at byte 24");
static_assert(offsetof(Vertex, tangent) == 32, "tangent at byte 32");
static_assert(offsetof(Vertex, bitangent) == 44, "bitangent at byte 44");
static_assert(offsetof(Vertex, boneIds) == 56, "boneIds at byte 56");
static_assert(offsetof(Vertex, weights) == 72, "weights at byte 72");
