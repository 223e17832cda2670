// Times one Animator::update: a synthetic 60-bone skeleton always, and the town's animated
// characters with their clips when the generated assets exist (run from the repository root;
// the import needs no GL context):
//   animator_bench [updates]
#include "animation/Animation.h"
#include "animation/Animator.h"
#include "model/ModelImport.h"
#include "scene/TownTable.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A humanoid-sized tree: a spine of 6, then 9 limbs of 6 bones each; 150 keys of every kind
// per bone (5 seconds at 30 keys a second).
Animation syntheticClip()
{
    Animation clip;
    clip.ticksPerSecond = 30;
    clip.duration = 150.0f;
    int nextId = 0;
    // Ids follow creation order, depth first: the spine takes 0 to 5, limb0 6 to 11, and so on to
    // limb8 with 54 to 59. The channel and the binding must share the same id and name.
    auto addBone = [&](SkeletonNode& node, const std::string& name) {
        node.name = name;
        std::vector<PositionKey> positions;
        std::vector<RotationKey> rotations;
        std::vector<ScaleKey> scales;
        // Both ends are included, so the last key falls exactly on the clip's duration of 150
        // ticks.
        for (int k = 0; k <= 150; ++k) {
            const float t = static_cast<float>(k);
            positions.push_back({{0.0f, 0.1f + 0.001f * std::sin(t), 0.0f}, t});
            // The pair cos a, sin a keeps the quaternion at unit length and turns the bone by 2a
            // about x: at t = 150, a is 1.5 and the turn 3 radians.
            rotations.push_back({glm::quat(std::cos(0.01f * t), std::sin(0.01f * t), 0.0f, 0.0f), t});
            scales.push_back({glm::vec3(1.0f), t});
        }
        clip.bones.emplace_back(name, nextId, positions, rotations, scales);
        clip.boneBindings[name] = BoneBinding {nextId, glm::mat4(1.0f)};
        ++nextId;
    };
    // A std::function, because the lambda calls itself and an auto variable cannot be named in its
    // own initialiser. Names count down, so "spine6" is the base and "spine1" the tip.
    std::function<void(SkeletonNode&, const std::string&, int)> chain = [&](SkeletonNode& node, const std::string& prefix,
                                                                            int length) {
        addBone(node, prefix + std::to_string(length));
        if (length > 1) {
            node.children.emplace_back();
            node.childCount = 1;
            chain(node.children.back(), prefix, length - 1);
        }
    };
    clip.rootNode.name = "Armature";
    clip.rootNode.childCount = 1;
    clip.rootNode.children.emplace_back();
    SkeletonNode* spineEnd = &clip.rootNode.children.back();
    chain(*spineEnd, "spine", 6);
    // Walks to the tip, "spine1". The pointer stays valid while limbs are added, since only the
    // tip's own child vector grows, not the one that holds the tip.
    while (!spineEnd->children.empty())
        spineEnd = &spineEnd->children.back();
    for (int limb = 0; limb < 9; ++limb) {
        spineEnd->children.emplace_back();
        chain(spineEnd->children.back(), "limb" + std::to_string(limb) + "_", 6);
    }
    // chain sets childCount just for nodes it extends, so the tip gets its 9 limbs counted here.
    spineEnd->childCount = static_cast<int>(spineEnd->children.size());
    return clip;
}

double microsecondsPerUpdate(Animator& animator, int updates)
{
    // Ten untimed updates first, so first-use costs such as cold caches stay out of the average.
    for (int i = 0; i < 10; ++i)
        animator.update(1.0f / 60.0f);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < updates; ++i)
        animator.update(1.0f / 60.0f);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count() / updates;
}

void timeCharacter(const char* label, const town::ModelFile& file, const std::string& clipPath, int updates)
{
    const std::string modelPath = file.path;
    if (!std::filesystem::exists(modelPath) || !std::filesystem::exists(clipPath)) {
        std::printf("%-10s not generated (%s)\n", label, modelPath.c_str());
        return;
    }
    std::fflush(stdout);
    ImportedModel model = importModel(modelPath, file.flipUVs);
    // Copied before the clip is built: the Animation constructor can add bones for channels the
    // mesh lacks and raises model.boneCount with them. The report prints both numbers.
    const int meshBones = model.boneCount;
    Animation clip(clipPath, model.boneBindings, model.boneCount);
    Animator animator(&clip);
    const double us = microsecondsPerUpdate(animator, updates);
    std::printf("%-10s mesh bones %d, bones with clip %d, channels %zu, duration %g ticks, %d ticks/s (%.3f s): "
                "%.2f us per update\n",
        label, meshBones, model.boneCount, clip.bones.size(), static_cast<double>(clip.duration), clip.ticksPerSecond,
        clip.ticksPerSecond > 0 ? static_cast<double>(clip.duration) / clip.ticksPerSecond : 0.0, us);
}

} // namespace

int main(int argc, char** argv)
{
    const int updates = argc > 1 ? std::atoi(argv[1]) : 20000;

    Animation synthetic = syntheticClip();
    Animator syntheticAnimator(&synthetic);
    std::printf("synthetic  %zu bones, 151 keys per kind: %.2f us per update (%d updates)\n", synthetic.bones.size(),
        microsecondsPerUpdate(syntheticAnimator, updates), updates);

    // A clip shared by several placements is timed once for each, under that placement's name and
    // with a fresh import; a clip that no placement uses is not timed.
    for (const town::ClipFile& clip : town::clipFiles)
        for (const town::Placement& placement : town::placements)
            if (placement.clip == clip.clip)
                timeCharacter(placement.name, town::modelFileOf(clip.model), clip.path, updates);
    return 0;
}
