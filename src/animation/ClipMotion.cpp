/*
 * Tells moving clips from still ones by comparing the keys of each bone and morph track with the
 * first key of the same kind, within a tolerance. The search for a clip to play stops at the first
 * one where such a difference turns up.
 */
#include "animation/ClipMotion.h"

#include "animation/Animation.h"

#include <algorithm>
#include <cmath>

namespace {

// Exporters write a still channel with rounding noise; differences this small are not motion.
constexpr float relativeTolerance = 1e-5f;
// 1 - |cos(half angle)| under this is a turn of well under a hundredth of a degree.
constexpr float rotationTolerance = 1e-8f;

bool differs(float a, float b)
{
    // The floor of 1 makes the limit absolute for small values: 0.00001 up to magnitude 1, but
    // 0.002 at 200.
    return std::fabs(a - b) > relativeTolerance * std::max(1.0f, std::max(std::fabs(a), std::fabs(b)));
}

bool differs(const glm::vec3& a, const glm::vec3& b)
{
    return differs(a.x, b.x) || differs(a.y, b.y) || differs(a.z, b.z);
}

// q and -q are the same turn.
bool differs(const glm::quat& a, const glm::quat& b)
{
    const float la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z + a.w * a.w);
    const float lb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w);
    // A zero quaternion has no direction to compare and would divide by zero below: two of them
    // count as equal, one against a real turn as different.
    if (!(la > 0.0f) || !(lb > 0.0f))
        return la > 0.0f || lb > 0.0f;
    // Dividing by both lengths leaves only direction, so keys that are not normalized still
    // compare as turns.
    const float c = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) / (la * lb);
    return 1.0f - c > rotationTolerance;
}

template <typename Key, typename Value>
bool keysDiffer(const std::vector<Key>& keys, Value Key::*value)
{
    // Comparing with the first key, not the previous one, catches a slow drift whose single steps
    // stay within tolerance. Without keys the loop never reaches front().
    for (const Key& key : keys)
        if (differs(keys.front().*value, key.*value))
            return true;
    return false;
}

bool boneMoves(const Bone& bone)
{
    return keysDiffer(bone.positions, &PositionKey::position) || keysDiffer(bone.rotations, &RotationKey::orientation)
        || keysDiffer(bone.scales, &ScaleKey::scale);
}

bool trackMoves(const MorphWeightTrack& track)
{
    for (const MorphWeightKey& key : track.keys) {
        const std::vector<float>& first = track.keys.front().weights;
        // Checked before the weights are read, since the loop below indexes both lists by the
        // first one's length.
        if (key.weights.size() != first.size())
            return true;
        for (std::size_t i = 0; i < first.size(); ++i)
            if (differs(first[i], key.weights[i]))
                return true;
    }
    return false;
}

} // namespace

bool clipMoves(const Animation& clip)
{
    return std::any_of(clip.bones.begin(), clip.bones.end(), boneMoves)
        || std::any_of(clip.morphTracks.begin(), clip.morphTracks.end(), trackMoves);
}

int firstMovingClip(const std::vector<std::unique_ptr<Animation>>& clips)
{
    if (clips.empty())
        return -1;
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i] && clipMoves(*clips[i]))
            return static_cast<int>(i);
    return 0;
}
