#pragma once

#include "model/MeshMaterial.h"

struct aiMaterial;

// A user model's material as the lighting program takes it.
struct UserMaterial {
    MeshMaterial factors;
    // Set when the material is metallic-roughness: the shininess that goes with its roughness.
    bool hasShininess = false;
    float shininess = 32.0f;
    // The material glows without an emission map: a white one carries its emissive factor.
    bool needsWhiteEmission = false;
};

// Base colour: the material's base colour when it has one, else its diffuse colour when no
// diffuse map covers it, else white. Metallic-roughness factors give the specular strength and
// shininess (see MaterialRules); without them the file's own shininess stands and there is no
// specular term without a specular map, as for the town. Emission: the emissive colour
// multiplies the emission map (white when the file has a map and no colour); a colour without a
// map glows on its own, times the emissive intensity. The alpha mode gives the mode and the cut;
// a material without one keeps the town's cut. Metallic (0 when absent) and roughness (1), the
// glTF normal scale and occlusion strength, and two-sidedness (both faces when absent) are kept
// for the opened models' program.
UserMaterial readUserMaterial(const aiMaterial& material, bool hasDiffuseMap, bool hasEmissionMap);
