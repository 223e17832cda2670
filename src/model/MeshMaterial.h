#pragma once

#include "gpu/Bindings.h"

#include <glm/glm.hpp>

#include <cstdint>

// How a material's alpha is taken: ignored, cut at the cut-off, or blended over what is behind.
enum class AlphaMode : std::uint32_t { Opaque = 0, Mask = 1, Blend = 2 };

// The factors a mesh's material puts on top of its textures in the lighting programs. The
// defaults change nothing: the town's meshes keep them and draw exactly as without them. The
// metallic-roughness fields are read by the opened models' program only.
struct MeshMaterial {
    // Multiplies the diffuse texture (and the vertex colours, where the mesh has them). Linear.
    glm::vec4 baseColorFactor {1.0f};
    // The specular colour of a town mesh without a specular map (grey at this strength).
    float specularStrength = 0.0f;
    // Multiplies the emission texture (KHR_materials_emissive_strength included). Linear.
    glm::vec3 emissiveFactor {1.0f};
    // A fragment whose diffuse alpha is under this is cut (0: nothing is cut).
    float alphaCutoff = bindings::alphaCut;

    // Multiply the metallic-roughness map's blue (metal) and green (roughness) channels.
    float metallicFactor = 1.0f;
    float roughnessFactor = 1.0f;
    // Scales the normal map's x and y.
    float normalScale = 1.0f;
    // How much the occlusion map's red channel darkens the ambient light.
    float occlusionStrength = 1.0f;
    AlphaMode alphaMode = AlphaMode::Opaque;
    // False: back faces are culled. The town's thin surfaces are seen from both sides.
    bool doubleSided = true;

    bool operator==(const MeshMaterial& other) const
    {
        return baseColorFactor == other.baseColorFactor && specularStrength == other.specularStrength
            && emissiveFactor == other.emissiveFactor && alphaCutoff == other.alphaCutoff
            && metallicFactor == other.metallicFactor && roughnessFactor == other.roughnessFactor
            && normalScale == other.normalScale && occlusionStrength == other.occlusionStrength
            && alphaMode == other.alphaMode && doubleSided == other.doubleSided;
    }
};
