#pragma once

#include "animation/Animation.h"

#include <cstddef>
#include <vector>

// The weights a track gives at a time in clip ticks: linear between the two keys around it,
// the first key's before the first and the last key's from the last on. Keys whose weight
// lists are shorter than the first's leave the missing weights at 0. Empty for a track
// without keys.
std::vector<float> sampleMorphWeights(const MorphWeightTrack& track, float time);

// The weights one mesh shows this frame, the mesh given by its place among the import's meshes.
struct MeshMorphWeights {
    std::size_t mesh = 0;
    std::vector<float> weights;
};
