#pragma once

#include "ModelDesign.h"

#include <glm/vec3.hpp>

namespace assetgen {

// Props, Y up, designed in metres at their placed size (the exporter divides by the scale).
// Each stands with its lowest point at the height below its origin that its placement needs.

// Backpack: 0.6 m tall, origin 0.6 m above its base (placed 0.6 above the ground).
ModelDesign makeBackpack();
constexpr float backpackBaseBelowOrigin = 0.6f;
// Paved square, 30 m across; its top 3 cm above its base (placed 0.03 above the ground, base at -0.03).
ModelDesign makePavement();
constexpr float pavementHalfSize = 15.0f;
// Street light; the lantern surrounds the light point.
ModelDesign makeStreetLight();
constexpr float streetLightScale = 1.5f;
const glm::vec3 streetLampModelPoint(0.0f, 2.6f, 0.7f); // in model units (before the 1.5 scale)
// Inn sign hanging from a wall bracket; origin at the bracket's wall plate, board toward -x.
ModelDesign makeHangingSign();
// Well: stone ring, posts, roof and winch; base 0.16 m below the origin.
ModelDesign makeWell();
constexpr float wellBaseBelowOrigin = 0.16f;
constexpr float wellInnerRadius = 0.72f;
// Water disc: surface at the origin, a skirt down to 0.1 m below it (its base on the ground).
ModelDesign makeWater();
constexpr float waterRadius = 0.68f;
constexpr float waterDepthBelowOrigin = 0.1f;

} // namespace assetgen
