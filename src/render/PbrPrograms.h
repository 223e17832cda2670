#pragma once

#include <string>

class Shader;

// The opened models' program: the lit pass's vertex stage (so skinning is one code) with the
// metallic-roughness fragment stage, and its variant without the alpha cut (for OPAQUE and BLEND
// materials), with the same definitions besides (a debug view's). A mistake in the files is
// reported once, not once for each.
void buildPbrPrograms(Shader& withCut, Shader& withoutCut, const std::string& definitions = std::string());
