#pragma once

#include "ExportOptions.h"
#include "Skeleton.h"

#include <vector>

namespace assetgen {

// COLLADA 1.4.1 documents. Node transforms are identities (the viewer ignores them for static
// geometry); joints carry <matrix sid="transform"> and use one string as id, name and sid.
// Texture roles: <diffuse>, <specular>, <emission> and the FCOLLADA <bump> (normals).
std::string staticDae(const std::vector<MeshPart>& parts, const std::vector<MaterialDef>& materials,
                      const ExportOptions& options);
// A skinned mesh: every part is bound to the skeleton; inverse bind matrices are the inverses
// of the joints' bind globals, the bind-shape matrix is the identity. Y up.
std::string skinnedDae(const std::vector<MeshPart>& parts, const std::vector<MaterialDef>& materials,
                       const Skeleton& skeleton, const ExportOptions& options);
// One clip: the skeleton's hierarchy, one matrix channel per joint ("<joint>/transform"),
// plus a one-triangle mesh so the file is a complete scene. Y up.
std::string clipDae(const Skeleton& skeleton, const Clip& clip, const ExportOptions& options);

std::string matrixText(const glm::mat4& m); // row by row

} // namespace assetgen
