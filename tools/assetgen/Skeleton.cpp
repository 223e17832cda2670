/*
 * Holds joints in a flat list and turns animation poses into matrices. Joints are added parent
 * first, which gives a parent a lower index than its children; the global matrices rely on that to
 * finish in one forward pass. Distances stay in design metres until the local matrix divides them
 * by the scale.
 */
#include "Skeleton.h"

#include <glm/gtc/matrix_transform.hpp>

namespace assetgen {

int Skeleton::find(const std::string& name) const
{
    // With duplicate names the first joint added wins.
    for (std::size_t i = 0; i < joints.size(); ++i)
        if (joints[i].name == name) return static_cast<int>(i);
    return -1;
}

int Skeleton::add(const std::string& name, const std::string& parent, const glm::vec3& head, const glm::vec3& tail)
{
    Joint j;
    j.name = name;
    // Looked up before the push, so a joint cannot become its own parent. A name not found gives
    // -1, the same as a root.
    j.parent = parent.empty() ? -1 : find(parent);
    j.head = head;
    j.tail = tail;
    joints.push_back(j);
    return static_cast<int>(joints.size() - 1);
}

glm::vec3 Skeleton::bindOffset(int joint) const
{
    const Joint& j = joints[static_cast<std::size_t>(joint)];
    // Plain subtraction is enough because bind joints carry no rotation.
    return j.parent < 0 ? j.head : j.head - joints[static_cast<std::size_t>(j.parent)].head;
}

float Clip::keyTime(std::size_t key) const
{
    // Avoids dividing by zero intervals. Five keys over 2 s have four intervals, so key 1 is at
    // 0.5 s and key 4 at 2 s.
    if (keys.size() < 2) return 0.0f;
    return duration * static_cast<float>(key) / static_cast<float>(keys.size() - 1);
}

glm::mat4 jointLocalMatrix(const Skeleton& skeleton, int joint, const JointPose& pose, float scale)
{
    // Rotations do not depend on size, so the scale, which must not be 0, divides the translation
    // alone.
    const glm::vec3 t = (skeleton.bindOffset(joint) + pose.offset) / scale;
    return glm::translate(glm::mat4(1.0f), t) * glm::mat4_cast(pose.rotation);
}

std::vector<glm::mat4> jointGlobalMatrices(const Skeleton& skeleton, const std::vector<JointPose>& poses, float scale)
{
    std::vector<glm::mat4> global(skeleton.joints.size());
    for (std::size_t i = 0; i < skeleton.joints.size(); ++i) {
        const glm::mat4 local = jointLocalMatrix(skeleton, static_cast<int>(i), poses[i], scale);
        const int p = skeleton.joints[i].parent;
        // The parent's matrix is already final here thanks to the joint order. `poses` needs one
        // entry per joint, in the same order.
        global[i] = p < 0 ? local : global[static_cast<std::size_t>(p)] * local;
    }
    return global;
}

bool validJointName(const std::string& name)
{
    if (name.empty()) return false;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

} // namespace assetgen
