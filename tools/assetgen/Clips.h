#pragma once

#include "Skeleton.h"

namespace assetgen {

constexpr int clipKeysPerSecond = 30;
constexpr float idleDuration = 6.0f;
constexpr float walkDuration = 8.0f;
constexpr float walkPathLength = 3.0f; // metres between the two turning points

// Guard: breathing, weight shifting from foot to foot, the head turning to look around.
Clip makeIdleClip(const Skeleton& skeleton);
// Girl: walks forward 3 s, turns 180 degrees in 1 s, walks back, turns again: a seamless loop.
Clip makeWalkClip(const Skeleton& skeleton);

// Rotation from angles in degrees: yaw about y, then pitch about x, then roll about z.
glm::quat eulerDegrees(float yaw, float pitch, float roll);

} // namespace assetgen
