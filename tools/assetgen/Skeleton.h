#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace assetgen {

// A joint in the bind pose: no rotation, only its position (design metres, Y up). Its bone
// runs from `head` to `tail` (the next joint down the chain, or a tip).
struct Joint {
    std::string name; // [A-Za-z0-9_] only: it is the node id, name and sid in the files
    int parent = -1;
    glm::vec3 head{0.0f};
    glm::vec3 tail{0.0f};
};

struct Skeleton {
    std::vector<Joint> joints; // parents come before their children

    int find(const std::string& name) const;
    int add(const std::string& name, const std::string& parent, const glm::vec3& head, const glm::vec3& tail);
    // Offset of a joint's head from its parent's head (the bind-pose translation).
    glm::vec3 bindOffset(int joint) const;
};

// One sample of a joint's animation, relative to its bind pose.
struct JointPose {
    glm::vec3 offset{0.0f};                     // added to the bind translation (design metres)
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f}; // applied at the joint
};

// Keys at evenly spaced times from 0 to `duration` (inclusive, so the last key closes the loop).
struct Clip {
    std::string name;
    float duration = 0.0f; // seconds
    std::vector<std::vector<JointPose>> keys; // [key][joint]

    float keyTime(std::size_t key) const;
};

// Local matrix of a joint for a pose, with translations divided by `scale` (model units).
glm::mat4 jointLocalMatrix(const Skeleton& skeleton, int joint, const JointPose& pose, float scale);
// Model-space matrices of every joint for one set of poses.
std::vector<glm::mat4> jointGlobalMatrices(const Skeleton& skeleton, const std::vector<JointPose>& poses, float scale);

bool validJointName(const std::string& name);

} // namespace assetgen
