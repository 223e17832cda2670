#pragma once

#include <glm/glm.hpp>

#include <vector>

class Animation;
struct SkeletonNode;

// Plays one clip in an endless loop and poses its skeleton into 100 bone matrices, entry i
// for bone id i. Ids of 100 or more are never written; a clip of duration 0 poses at time 0.
class Animator {
public:
    static constexpr int matrixCount = 100;

    explicit Animator(Animation* animation);

    void update(float dt);
    void computeBoneTransforms(const SkeletonNode& node, const glm::mat4& parentTransform);

    std::vector<glm::mat4> finalBoneMatrices;
    Animation* currentAnimation = nullptr;
    float currentTime = 0.0f;
    float deltaTime = 0.0f;
};
