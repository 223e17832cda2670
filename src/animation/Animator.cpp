/*
 * Each update moves the clip's time on, walks its node tree from the root down to fill the
 * matrices of bound nodes, then samples the morph tracks at that same time. The matrix array is
 * fitted when the animator is made, and again when update finds another clip in currentAnimation,
 * before a pose is written.
 */
#include "animation/Animator.h"

#include "animation/Animation.h"

#include <algorithm>
#include <cmath>

Animator::Animator(Animation* animation)
    : currentAnimation(animation)
{
    // Filled before the clip is looked at, so an animator with a null clip still holds a full set
    // of identity matrices.
    finalBoneMatrices.reserve(matrixCount);
    for (int i = 0; i < matrixCount; ++i)
        finalBoneMatrices.push_back(glm::mat4(1.0f));
    fitMatrices();
}

int Animator::matricesFor(const Animation& clip)
{
    // Starting at -1 lets a clip without bindings fall back to matrixCount. A highest id of 149
    // gives 150; ids from maxMatrixCount up are skipped, not clamped.
    int highest = -1;
    for (const auto& binding : clip.boneBindings)
        if (binding.second.id < maxMatrixCount)
            highest = std::max(highest, binding.second.id);
    return std::max(matrixCount, highest + 1);
}

void Animator::fitMatrices()
{
    fittedFor = currentAnimation;
    if (currentAnimation == nullptr)
        return;
    const std::size_t needed = static_cast<std::size_t>(matricesFor(*currentAnimation));
    if (needed > finalBoneMatrices.size())
        finalBoneMatrices.resize(needed, glm::mat4(1.0f));
}

void Animator::update(float dt)
{
    deltaTime = dt;
    if (currentAnimation == nullptr)
        return;
    if (currentAnimation != fittedFor)
        fitMatrices();
    // Time counts in ticks: at 25 ticks per second and duration 40, time 39 with a dt of 0.1 gives
    // 41.5, which wraps to 1.5.
    currentTime += static_cast<float>(currentAnimation->ticksPerSecond) * dt;
    // A clip without length (or a time that stopped being a number) poses at its start.
    if (currentAnimation->duration > 0.0f && std::isfinite(currentTime))
        currentTime = std::fmod(currentTime, currentAnimation->duration);
    else
        currentTime = 0.0f;
    computeBoneTransforms(currentAnimation->rootNode, glm::mat4(1.0f));
    sampleMorphTracks();
}

void Animator::computeBoneTransforms(const SkeletonNode& node, const glm::mat4& parentTransform)
{
    glm::mat4 local = node.transform;
    // The sampled transform replaces the node's own rather than adding to it; a node without a
    // channel keeps the file's.
    if (Bone* bone = currentAnimation->findBone(node.name)) {
        bone->update(currentTime);
        local = bone->localTransform;
    }
    const glm::mat4 global = parentTransform * local;

    const auto binding = currentAnimation->boneBindings.find(node.name);
    if (binding != currentAnimation->boneBindings.end()) {
        const int id = binding->second.id;
        // Ids beyond the matrix array have no slot the shaders could read.
        if (id >= 0 && static_cast<std::size_t>(id) < finalBoneMatrices.size())
            finalBoneMatrices[static_cast<size_t>(id)] = global * binding->second.offsetMatrix;
    }
    for (const SkeletonNode& child : node.children)
        computeBoneTransforms(child, global);
}

void Animator::sampleMorphTracks()
{
    std::size_t used = 0;
    for (const MorphWeightTrack& track : currentAnimation->morphTracks) {
        if (track.keys.empty())
            continue;
        const std::vector<float> weights = sampleMorphWeights(track, currentTime);
        for (std::size_t mesh : track.meshes) {
            if (used == morphWeights.size())
                morphWeights.emplace_back();
            morphWeights[used].mesh = mesh;
            morphWeights[used].weights = weights;
            ++used;
        }
    }
    // Drops entries left from a clip that had more morph meshes.
    morphWeights.resize(used);
}
