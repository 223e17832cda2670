#pragma once

#include "ModelDesign.h"
#include "Skeleton.h"

namespace assetgen {

constexpr float characterScale = 1.6f;
constexpr float characterHeight = 1.8f; // metres, as placed

// A 43-joint humanoid skeleton in a relaxed A pose, facing +z, feet on y = 0 (metres).
Skeleton makeHumanoidSkeleton();

enum class CharacterKind { Guard, PeasantGirl };

// Body and clothes as one skinned mesh mapped into a 3 x 2 texture atlas (1024 x 1024):
// skin, main cloth, second cloth / leather, hair, metal or linen.
ModelDesign makeCharacter(CharacterKind kind, const Skeleton& skeleton, const std::string& texturePrefix);

// Skin weights of a point from a list of candidate joints: inverse-distance to each joint's
// bone segment, the four strongest kept and normalised to sum 1.
void skinWeights(const Skeleton& skeleton, const glm::vec3& point, const std::vector<int>& candidates, MeshVertex& vertex);

float distanceToSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b);

} // namespace assetgen
