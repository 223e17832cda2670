#pragma once

#include "model/MeshMaterial.h"

#include <string>

// How a metallic-roughness material (glTF's) lands on the lighting program's Blinn-Phong terms.
// Pure arithmetic, no Assimp and no GL.
namespace materialrules {

// Specular strength: a dielectric reflects 4 %, a metal all of it, and roughness spreads the
// highlight until nothing of it stands out: mix(0.04, 1, metallic) * (1 - roughness), both
// factors clamped to [0, 1] first (a value that is not a number counts as 0).
float specularStrength(float metallic, float roughness);

// Shininess: the Blinn-Phong exponent whose lobe matches a microfacet lobe of the same
// roughness, 2 / a^2 - 2 with a = roughness^2, held within [1, 1024] so a mirror-smooth surface
// keeps a visible highlight and a rough one a broad sheen.
float shininessFromRoughness(float roughness);

// The alpha cut a glTF alpha mode asks for: OPAQUE ignores alpha (0, nothing is cut), MASK cuts
// at its cut-off (clamped to [0, 1]; glTF's default 0.5 when the file gives none or not a
// number), BLEND cuts nothing (the lit pass blends it). Any other mode is read as OPAQUE.
float alphaCutoff(const std::string& alphaMode, float cutoff);
// The mode itself; any other name is OPAQUE.
AlphaMode alphaModeOf(const std::string& alphaMode);
// A factor glTF holds within [0, 1] (metallic, roughness, occlusion strength): clamped, and the
// fallback when it is not a number.
float unitFactor(float value, float fallback);

} // namespace materialrules
