#pragma once

#include "gpu/Bindings.h"

#include <glm/glm.hpp>

// The factors a mesh's material puts on top of its textures in the lighting program. The
// defaults change nothing: the town's meshes keep them and draw exactly as without them.
struct MeshMaterial {
    // Multiplies the diffuse texture (and the vertex colours, where the mesh has them).
    glm::vec4 baseColorFactor {1.0f};
    // The specular colour of a mesh without a specular map (grey at this strength).
    float specularStrength = 0.0f;
    // Multiplies the emission texture.
    glm::vec3 emissiveFactor {1.0f};
    // A fragment whose diffuse alpha is under this is cut (0: nothing is cut).
    float alphaCutoff = bindings::alphaCut;

    bool operator==(const MeshMaterial& other) const
    {
        return baseColorFactor == other.baseColorFactor && specularStrength == other.specularStrength
            && emissiveFactor == other.emissiveFactor && alphaCutoff == other.alphaCutoff;
    }
};
