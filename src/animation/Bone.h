#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

struct aiNodeAnim;

struct PositionKey {
    glm::vec3 position {0.0f};
    float timeStamp = 0.0f;
};

// orientation is a unit quaternion stored x, y, z, w.
struct RotationKey {
    glm::quat orientation {1.0f, 0.0f, 0.0f, 0.0f};
    float timeStamp = 0.0f;
};

struct ScaleKey {
    glm::vec3 scale {1.0f};
    float timeStamp = 0.0f;
};

static_assert(sizeof(PositionKey) == 16, "position key: 3 floats and a time");
static_assert(sizeof(RotationKey) == 20, "rotation key: 4 floats and a time");
static_assert(sizeof(ScaleKey) == 16, "scale key: 3 floats and a time");

// The keyframes of one animated node; update(t) samples them into localTransform
// (translation x rotation x scale). A kind without keys contributes nothing (identity), and a
// time at or past the last key of a kind holds that last key.
class Bone {
public:
    Bone(const std::string& name, int id, const aiNodeAnim* channel);
    Bone(const std::string& name, int id, std::vector<PositionKey> positions, std::vector<RotationKey> rotations,
        std::vector<ScaleKey> scales);

    void update(float animationTime);

    glm::vec3 samplePosition(float animationTime) const;
    glm::quat sampleRotation(float animationTime) const;
    glm::vec3 sampleScale(float animationTime) const;

    const glm::mat4& getLocalTransform() const { return localTransform; }
    const std::string& getName() const { return name; }
    int getId() const { return id; }

    std::vector<PositionKey> positions;
    std::vector<RotationKey> rotations;
    std::vector<ScaleKey> scales;
    int numPositions = 0;
    int numRotations = 0;
    int numScales = 0;
    glm::mat4 localTransform {1.0f};
    std::string name;
    int id = 0;
};

// Interpolation helpers, all single precision.
namespace keyframes {

// The first i in 0..n-2 with t < keys[i+1].timeStamp, scanning from the first key; n-2 when
// there is none (the caller holds the last key there), 0 for fewer than two keys.
template <typename Key>
int findKeyPair(const std::vector<Key>& keys, int n, float t)
{
    if (n > static_cast<int>(keys.size()))
        n = static_cast<int>(keys.size());
    if (n < 2)
        return 0;
    for (int i = 0; i < n - 1; ++i) {
        if (t < keys[static_cast<size_t>(i) + 1].timeStamp)
            return i;
    }
    return n - 2;
}

// (t - t0) / (t1 - t0), unclamped; 0 for two keys at the same time.
float blendFactor(float t0, float t1, float t);
// Shorter-arc spherical blend; a plain linear blend for nearly equal quaternions.
glm::quat slerp(const glm::quat& a, glm::quat b, float f);
// Unit length; the identity for a quaternion of length 0.
glm::quat normalize(const glm::quat& q);
// Column-major rotation matrix of a unit quaternion.
glm::mat4 rotationMatrix(const glm::quat& q);

} // namespace keyframes
