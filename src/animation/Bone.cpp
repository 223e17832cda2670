/*
 * Samples a node's position, rotation and scale keys at a given time and composes them into one
 * matrix. The constructors fill the key lists; update then samples each kind separately, so the
 * three may have different key counts and times. Each sampler picks a pair of neighbouring keys,
 * turns the time into a blend factor and mixes the two values. Key times and the sampled time
 * share one unit, the clip's ticks.
 */
#include "animation/Bone.h"

#include "common/Transforms.h"
#include "model/AssimpConversion.h"

#include <assimp/anim.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace keyframes {

// For keys at 10 and 20, time 12.5 gives 0.25. A time before the first key gives a negative
// factor, which extends the blend backwards.
float blendFactor(float t0, float t1, float t)
{
    const float span = t1 - t0;
    // Two keys at one time stamp: the earlier one's value, never a division by zero.
    if (span == 0.0f)
        return 0.0f;
    return (t - t0) / span;
}

glm::quat slerp(const glm::quat& a, glm::quat b, float f)
{
    float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negative are the same rotation; flipping b when the dot product is
    // negative takes the shorter way round. The glm constructor takes w first.
    if (c < 0.0f) {
        b = glm::quat(-b.w, -b.x, -b.y, -b.z);
        c = -c;
    }
    glm::quat result;
    // Near 1 the sine below approaches 0 and the division loses its precision; rounding can also
    // push c above 1, where acos gives NaN.
    if (c > 0.99999988f) {
        const float wa = 1.0f - f;
        result.x = a.x * wa + b.x * f;
        result.y = a.y * wa + b.y * f;
        result.z = a.z * wa + b.z * f;
        result.w = a.w * wa + b.w * f;
        return result;
    }
    const float theta = std::acos(c);
    const float sinTheta = std::sin(theta);
    // With theta at 60 degrees and f at 0.5, both weights come to 0.5 / 0.866, about 0.577.
    const float wa = std::sin((1.0f - f) * theta);
    const float wb = std::sin(f * theta);
    result.x = (wa * a.x + wb * b.x) / sinTheta;
    result.y = (wa * a.y + wb * b.y) / sinTheta;
    result.z = (wa * a.z + wb * b.z) / sinTheta;
    result.w = (wa * a.w + wb * b.w) / sinTheta;
    return result;
}

glm::quat normalize(const glm::quat& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Written as a negation so that a NaN length also yields the identity.
    if (!(length > 0.0f))
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const float inverse = 1.0f / length;
    return glm::quat(q.w * inverse, q.x * inverse, q.y * inverse, q.z * inverse);
}

glm::mat4 rotationMatrix(const glm::quat& q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    glm::mat4 m(1.0f);
    // m[0] is a column, the image of the x axis: a quarter turn about z (z = w = 0.7071) makes it
    // (0, 1, 0).
    m[0] = glm::vec4(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y), 0.0f);
    m[1] = glm::vec4(2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x), 0.0f);
    m[2] = glm::vec4(2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y), 0.0f);
    m[3] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    return m;
}

} // namespace keyframes

namespace {

template <typename Key>
int usableCount(const std::vector<Key>& keys, int declared)
{
    // The counts are public and separate from the vectors; 5 declared with 3 keys stored gives 3,
    // so indexing stays in range.
    return std::clamp(declared, 0, static_cast<int>(keys.size()));
}

// Linear sampling shared by positions and scales; `none` for a kind without keys.
template <typename Key>
glm::vec3 sampleLinear(const std::vector<Key>& keys, int declared, float t, glm::vec3 Key::*value, glm::vec3 none)
{
    const int n = usableCount(keys, declared);
    if (n == 0)
        return none;
    if (n == 1 || t >= keys[static_cast<size_t>(n) - 1].timeStamp)
        return keys[static_cast<size_t>(n) - 1].*value;
    // n is at least 2 here, so i + 1 is a valid index.
    const size_t i = static_cast<size_t>(keyframes::findKeyPair(keys, n, t));
    const float f = keyframes::blendFactor(keys[i].timeStamp, keys[i + 1].timeStamp, t);
    return (1.0f - f) * (keys[i].*value) + f * (keys[i + 1].*value);
}

} // namespace

Bone::Bone(const std::string& name, int id, std::vector<PositionKey> positions, std::vector<RotationKey> rotations,
    std::vector<ScaleKey> scales)
    : positions(std::move(positions))
    , rotations(std::move(rotations))
    , scales(std::move(scales))
    , name(name)
    , id(id)
{
    // this-> matters: the plain name is the parameter, already moved from.
    numPositions = static_cast<int>(this->positions.size());
    numRotations = static_cast<int>(this->rotations.size());
    numScales = static_cast<int>(this->scales.size());
}

Bone::Bone(const std::string& name, int id, const aiNodeAnim* channel)
    : name(name)
    , id(id)
{
    if (channel == nullptr)
        return;
    numPositions = static_cast<int>(channel->mNumPositionKeys);
    positions.reserve(channel->mNumPositionKeys);
    for (unsigned i = 0; i < channel->mNumPositionKeys; ++i) {
        const aiVectorKey& key = channel->mPositionKeys[i];
        positions.push_back({toGlm(key.mValue), static_cast<float>(key.mTime)});
    }
    numRotations = static_cast<int>(channel->mNumRotationKeys);
    rotations.reserve(channel->mNumRotationKeys);
    for (unsigned i = 0; i < channel->mNumRotationKeys; ++i) {
        const aiQuatKey& key = channel->mRotationKeys[i];
        rotations.push_back({toGlm(key.mValue), static_cast<float>(key.mTime)});
    }
    numScales = static_cast<int>(channel->mNumScalingKeys);
    scales.reserve(channel->mNumScalingKeys);
    for (unsigned i = 0; i < channel->mNumScalingKeys; ++i) {
        const aiVectorKey& key = channel->mScalingKeys[i];
        scales.push_back({toGlm(key.mValue), static_cast<float>(key.mTime)});
    }
}

glm::vec3 Bone::samplePosition(float t) const
{
    return sampleLinear(positions, numPositions, t, &PositionKey::position, glm::vec3(0.0f));
}

glm::vec3 Bone::sampleScale(float t) const { return sampleLinear(scales, numScales, t, &ScaleKey::scale, glm::vec3(1.0f)); }

glm::quat Bone::sampleRotation(float t) const
{
    const int n = usableCount(rotations, numRotations);
    if (n == 0)
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (n == 1 || t >= rotations[static_cast<size_t>(n) - 1].timeStamp)
        return keyframes::normalize(rotations[static_cast<size_t>(n) - 1].orientation);
    const size_t i = static_cast<size_t>(keyframes::findKeyPair(rotations, n, t));
    const float f = keyframes::blendFactor(rotations[i].timeStamp, rotations[i + 1].timeStamp, t);
    // The linear branch of slerp can shorten the result, so it is brought back to unit length
    // before rotationMatrix relies on it.
    return keyframes::normalize(keyframes::slerp(rotations[i].orientation, rotations[i + 1].orientation, f));
}

void Bone::update(float animationTime)
{
    const glm::mat4 translation = transforms::translation(samplePosition(animationTime));
    const glm::mat4 rotation = keyframes::rotationMatrix(sampleRotation(animationTime));
    const glm::mat4 scale = transforms::scaling(sampleScale(animationTime));
    // Applied right to left: scale first, then rotate, then move, so the scale does not stretch
    // the translation.
    localTransform = translation * rotation * scale;
}
