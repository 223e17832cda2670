/*
 * Advances a clip's time in ticks, wraps it, and walks the node tree from the root, multiplying
 * transforms on the way down to fill finalBoneMatrices. The clip is held by pointer, and posing
 * writes into its bones.
 */
#include "animation/Animator.h"

#include "animation/Animation.h"

#include <cmath>

Animator::Animator(Animation* animation)
    : currentAnimation(animation)
{
    finalBoneMatrices.reserve(matrixCount);
    for (int i = 0; i < matrixCount; ++i)
        finalBoneMatrices.push_back(glm::mat4(1.0f));
}

void Animator::update(float dt)
{
    deltaTime = dt;
    if (currentAnimation == nullptr)
        return;
    // At 24 ticks a second, 0.125 s adds 3 ticks; time 47 in a clip of 48 becomes 50 and wraps to
    // 2.
    currentTime += static_cast<float>(currentAnimation->ticksPerSecond) * dt;
    // A clip without length (or a time that stopped being a number) poses at its start.
    if (currentAnimation->duration > 0.0f && std::isfinite(currentTime))
        currentTime = std::fmod(currentTime, currentAnimation->duration);
    else
        currentTime = 0.0f;
    computeBoneTransforms(currentAnimation->rootNode, glm::mat4(1.0f));
}

void Animator::computeBoneTransforms(const SkeletonNode& node, const glm::mat4& parentTransform)
{
    glm::mat4 local = node.transform;
    // A node without a channel keeps its transform from the file.
    if (Bone* bone = currentAnimation->findBone(node.name)) {
        bone->update(currentTime);
        local = bone->localTransform;
    }
    const glm::mat4 global = parentTransform * local;

    // The offset goes only into the stored matrix; children inherit global without it.
    const auto binding = currentAnimation->boneBindings.find(node.name);
    if (binding != currentAnimation->boneBindings.end()) {
        const int id = binding->second.id;
        // Ids beyond the matrix array have no slot the shaders could read.
        if (id >= 0 && id < matrixCount)
            finalBoneMatrices[static_cast<size_t>(id)] = global * binding->second.offsetMatrix;
    }
    for (const SkeletonNode& child : node.children)
        computeBoneTransforms(child, global);
}
