#pragma once

#include "Image.h"

namespace assetgen {

enum class TerrainLayer { Rock, Grass, Snow };

// Tileable 1024 x 1024 RGBA colour and normal images of one ground layer; the pack stores
// the colour as DXT1 and the normal as DXT5.
struct TerrainLayerImages {
    Image diffuse;
    Image normal;
};

TerrainLayerImages makeTerrainLayer(TerrainLayer layer, int size = 1024);

} // namespace assetgen
