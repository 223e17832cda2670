#pragma once

#include <string>

class Shader;

// The opened models' program: the lit pass's vertex stage (so skinning is one code) with the
// metallic-roughness fragment stage, and its variant without the alpha cut (for OPAQUE and BLEND
// materials), with the same definitions besides (a debug view's). A mistake in the files is
// reported once, not once for each.
// With skyLight, the ambient light is the town's sky (SkyLighting, whose textures are then bound):
// the fragment stage is built with SKY_LIGHT and sky_light_frag.shader is linked beside it.
void buildPbrPrograms(
    Shader& withCut, Shader& withoutCut, const std::string& definitions = std::string(), bool skyLight = false);
