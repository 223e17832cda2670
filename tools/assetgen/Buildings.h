#pragma once

#include "ModelDesign.h"

namespace assetgen {

// Town buildings, front (door side) toward +z, standing on y = 0.
// The house: two storeys, stone ground floor, timber-framed upper floor with lit windows,
// tiled gable roof, chimney; a 20 cm foundation reaches below y = 0 (the scene sets one of
// the three houses 0.2 m higher than the ground, the others straight on it).
ModelDesign makeHouse();
constexpr float houseFoundationDepth = 0.2f;
constexpr float houseHalfDepth = 2.9f; // front wall plane z (the inn sign hangs in front of it)
ModelDesign makeSmallBuilding();
// About 15 m tall; one texture atlas for everything (the scene overrides it with a single set).
ModelDesign makeTower();
constexpr float towerHeight = 15.5f;

} // namespace assetgen
