#pragma once

#include "animation/MorphWeights.h"
#include "gpu/Bindings.h"

#include <glm/glm.hpp>

#include <vector>

class Animation;
struct SkeletonNode;

// Plays one clip in an endless loop and poses its skeleton into bone matrices, entry i for
// bone id i: 100 of them, or as many as the clip's bones need when they take more (a user's
// character of 150 or 250 joints). Ids outside the matrices are never written; a clip of
// duration 0 poses at time 0. The clip's morph tracks are sampled at the same time.
class Animator {
public:
    // What the town's skinning programs hold, and what every animator holds at least.
    static constexpr int matrixCount = 100;
    // No clip gets more: the highest bone id a pose is written for is one under it.
    static constexpr int maxMatrixCount = bindings::maxBufferBoneMatrices;

    explicit Animator(Animation* animation);

    void update(float dt);
    void computeBoneTransforms(const SkeletonNode& node, const glm::mat4& parentTransform);

    // How many matrices a clip's bones take: one past its highest bone id, at least
    // matrixCount and at most maxMatrixCount.
    static int matricesFor(const Animation& clip);

    std::vector<glm::mat4> finalBoneMatrices;
    Animation* currentAnimation = nullptr;
    float currentTime = 0.0f;
    float deltaTime = 0.0f;
    // The weights the clip's morph tracks give their meshes at currentTime; meshes it names
    // in none keep the weights they were made with.
    std::vector<MeshMorphWeights> morphWeights;

private:
    // Grows the matrices for a clip that takes more (another clip can be switched in at any
    // time); they never shrink, and new ones start as the identity.
    void fitMatrices();
    void sampleMorphTracks();

    const Animation* fittedFor = nullptr;
};
