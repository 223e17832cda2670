// Times one Animator::update: a synthetic 60-bone skeleton always, and the scene's two
// characters with their clips when the generated assets exist (their import needs a GL
// context, so run from the repository root under an X server):
//   animator_bench [updates]
#include "animation/Animation.h"
#include "animation/Animator.h"
#include "model/Model.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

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
    auto addBone = [&](SkeletonNode& node, const std::string& name) {
        node.name = name;
        std::vector<PositionKey> positions;
        std::vector<RotationKey> rotations;
        std::vector<ScaleKey> scales;
        for (int k = 0; k <= 150; ++k) {
            const float t = static_cast<float>(k);
            positions.push_back({{0.0f, 0.1f + 0.001f * std::sin(t), 0.0f}, t});
            rotations.push_back({glm::quat(std::cos(0.01f * t), std::sin(0.01f * t), 0.0f, 0.0f), t});
            scales.push_back({glm::vec3(1.0f), t});
        }
        clip.bones.emplace_back(name, nextId, positions, rotations, scales);
        clip.boneBindings[name] = BoneBinding {nextId, glm::mat4(1.0f)};
        ++nextId;
    };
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
    while (!spineEnd->children.empty())
        spineEnd = &spineEnd->children.back();
    for (int limb = 0; limb < 9; ++limb) {
        spineEnd->children.emplace_back();
        chain(spineEnd->children.back(), "limb" + std::to_string(limb) + "_", 6);
    }
    spineEnd->childCount = static_cast<int>(spineEnd->children.size());
    return clip;
}

double microsecondsPerUpdate(Animator& animator, int updates)
{
    for (int i = 0; i < 10; ++i)
        animator.update(1.0f / 60.0f);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < updates; ++i)
        animator.update(1.0f / 60.0f);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count() / updates;
}

void timeCharacter(const char* label, const std::string& modelPath, const std::string& clipPath, int updates)
{
    if (!std::filesystem::exists(modelPath) || !std::filesystem::exists(clipPath)) {
        std::printf("%-10s not generated (%s)\n", label, modelPath.c_str());
        return;
    }
    std::fflush(stdout);
    Model model(modelPath, false);
    const int meshBones = model.boneCount;
    Animation clip(clipPath, &model);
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

    if (!glfwInit()) {
        std::printf("no window system: characters skipped\n");
        return 0;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 5);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(64, 64, "animator bench", nullptr, nullptr);
    if (window == nullptr) {
        std::printf("no OpenGL 4.5 context: characters skipped\n");
        glfwTerminate();
        return 0;
    }
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    glewInit();
    {
        timeCharacter("guard", "assets/models/castle_guard/castle_guard.dae",
            "assets/models/Unarmed Idle Looking Ver. 2.dae", updates);
        timeCharacter("girl", "assets/models/Peasant Girl/Peasant Girl.dae",
            "assets/models/Catwalk Walk Turn 180 Tight.dae", updates);
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
