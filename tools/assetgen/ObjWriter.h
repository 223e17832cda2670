#pragma once

#include "ExportOptions.h"

#include <vector>

namespace assetgen {

// Wavefront OBJ text with one group per mesh part and its MTL library text. The MTL names
// textures with map_Kd, map_Ks, norm (tangent-space normals) and map_Ke, shininess with Ns.
std::string objText(const std::string& mtlFileName, const std::vector<MeshPart>& parts, const ExportOptions& options);
std::string mtlText(const std::vector<MaterialDef>& materials);

bool writeTextFile(const std::string& path, const std::string& text);

} // namespace assetgen
