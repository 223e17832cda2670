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
// map glows on its own. The alpha mode gives the cut; a material without one keeps the town's.
UserMaterial readUserMaterial(const aiMaterial& material, bool hasDiffuseMap, bool hasEmissionMap);
