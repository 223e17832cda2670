/*
 * Generates the idle and walk clips from formulas. sampled evaluates a pose function at evenly
 * spaced times and stores one full set of joint poses per key; the pose function writes its angles
 * and offsets through a PoseSetter, which finds joints by name. Both motions return to their
 * starting pose at the end of their cycle, so the clips can loop.
 */
#include "Clips.h"

#include "Noise.h"

#include <cmath>

namespace assetgen {

namespace {

constexpr float pi = 3.14159265358979f;

// Changes add to what is already set for the joint, and a new rotation acts in the joint's already
// turned frame, so call order matters. The joint must exist, as its index is used directly.
struct PoseSetter {
    const Skeleton& skeleton;
    std::vector<JointPose>& poses;
    void rotate(const std::string& joint, float yaw, float pitch, float roll)
    {
        const int j = skeleton.find(joint);
        poses[static_cast<std::size_t>(j)].rotation = poses[static_cast<std::size_t>(j)].rotation * eulerDegrees(yaw, pitch, roll);
    }
    void move(const std::string& joint, const glm::vec3& offset)
    {
        poses[static_cast<std::size_t>(skeleton.find(joint))].offset += offset;
    }
};

Clip sampled(const Skeleton& skeleton, const std::string& name, float duration,
             void (*pose)(PoseSetter&, float t))
{
    Clip clip;
    clip.name = name;
    clip.duration = duration;
    // One key more than there are intervals, so both t = 0 and t = duration are sampled; at 30
    // keys per second, 2 s would give 61. At least one interval is needed, since the time divides
    // by keys - 1.
    const int keys = static_cast<int>(std::lround(duration * clipKeysPerSecond)) + 1;
    for (int k = 0; k < keys; ++k) {
        std::vector<JointPose> poses(skeleton.joints.size());
        PoseSetter setter{skeleton, poses};
        pose(setter, clip.duration * static_cast<float>(k) / static_cast<float>(keys - 1));
        clip.keys.push_back(poses);
    }
    return clip;
}

void relaxedHands(PoseSetter& p, float curl)
{
    for (int side = 0; side < 2; ++side) {
        const std::string s = side == 0 ? "Left" : "Right";
        const float sign = side == 0 ? -1.0f : 1.0f;
        for (const char* f : {"HandIndex1", "HandMiddle1", "HandRing1", "HandPinky1"}) p.rotate(s + f, 0, 0, sign * curl);
        for (const char* f : {"HandIndex2", "HandMiddle2"}) p.rotate(s + f, 0, 0, sign * curl * 1.3f);
        p.rotate(s + "HandThumb1", 0, -curl * 0.5f, 0);
    }
}

void idlePose(PoseSetter& p, float t)
{
    // The waves below use w or 2 * w, so they complete whole cycles in idleDuration and the loop
    // closes.
    const float w = 2.0f * pi / idleDuration;
    const float breath = std::sin(2.0f * w * t);  // two breaths per loop
    const float shift = std::sin(w * t);          // weight from one foot to the other and back
    // Looking around: left, back, right, back; smooth and periodic.
    const float look = std::sin(w * t + 0.6f) * (0.75f + 0.25f * std::cos(2.0f * w * t));
    p.move("Hips", glm::vec3(0.03f * shift, -0.006f * std::fabs(shift), 0));
    p.rotate("Hips", 0, 0, 2.5f * shift);
    // The -2.5 undoes the hips' roll; the remaining 1.5 has opposite signs on the two legs.
    p.rotate("LeftUpLeg", 0, 0, -2.5f * shift - 1.5f * shift);
    p.rotate("RightUpLeg", 0, 0, -2.5f * shift + 1.5f * shift);
    p.rotate("LeftLeg", 0, 4.0f * std::max(0.0f, -shift), 0);
    p.rotate("RightLeg", 0, 4.0f * std::max(0.0f, shift), 0);
    p.rotate("LeftFoot", 0, 0, 2.5f * shift);
    p.rotate("RightFoot", 0, 0, 2.5f * shift);
    // Together with Spine1 this rolls back the hips' 2.5 degrees, keeping the chest level.
    p.rotate("Spine", 0, 1.0f, -1.5f * shift);
    p.rotate("Spine1", 0, -1.2f * breath, -1.0f * shift);
    p.rotate("Spine2", 0, -1.6f * breath, 0);
    p.move("LeftShoulder", glm::vec3(0, 0.004f * breath, 0));
    p.move("RightShoulder", glm::vec3(0, 0.004f * breath, 0));
    p.rotate("Neck", 16.0f * look, 2.0f, 0);
    p.rotate("Head", 24.0f * look, 4.0f * std::sin(2.0f * w * t + 1.0f), 0);
    p.rotate("LeftEye", 8.0f * look, 0, 0);
    p.rotate("RightEye", 8.0f * look, 0, 0);
    p.rotate("LeftArm", 0, 2.0f * breath, -4.0f);
    p.rotate("RightArm", 0, 2.0f * breath, 4.0f);
    p.rotate("LeftForeArm", 0, -10.0f - 2.0f * breath, 0);
    p.rotate("RightForeArm", 0, -10.0f - 2.0f * breath, 0);
    relaxedHands(p, 18.0f);
}

void walkPose(PoseSetter& p, float t)
{
    // Timeline: walk 0-3 s, turn 3-4 s, walk back 4-7 s, turn 7-8 s.
    const float half = walkPathLength * 0.5f;
    float z = 0.0f, yaw = 0.0f;
    if (t < 3.0f) {
        z = -half + walkPathLength * smoothstep(0.0f, 3.0f, t);
    } else if (t < 4.0f) {
        z = half;
        yaw = 180.0f * smoothstep(3.0f, 4.0f, t);
    } else if (t < 7.0f) {
        z = half - walkPathLength * smoothstep(4.0f, 7.0f, t);
        yaw = 180.0f;
    } else {
        z = -half;
        // Ends at 360 degrees and z = -half, the same stance as at t = 0.
        yaw = 180.0f + 180.0f * smoothstep(7.0f, 8.0f, t);
    }
    // Stride strength: full while walking, small steps on the spot while turning.
    auto walking = [](float x) { return smoothstep(0.0f, 0.4f, x) * (1.0f - smoothstep(2.6f, 3.0f, x)); };
    // Both halves of the timeline share one 4 s pattern: a is 0.35 during turns and 1 in the
    // middle of each walk.
    const float seg = std::fmod(t, 4.0f);
    const float a = 0.35f + 0.65f * walking(seg);
    const float phase = 2.0f * pi * t; // one stride cycle (two steps) per second, 8 in the loop
    const float s = std::sin(phase), c = std::cos(phase);
    p.move("Hips", glm::vec3(0, -0.025f * a * (0.5f + 0.5f * std::cos(2.0f * phase)), z));
    p.rotate("Hips", yaw, 0, 0);
    p.rotate("Hips", 6.0f * a * s, 0, 4.0f * a * s); // catwalk hip sway
    p.rotate("Spine", -4.0f * a * s, 2.0f, -2.5f * a * s);
    p.rotate("Spine2", -2.0f * a * s, 0, -1.5f * a * s);
    p.rotate("Neck", 0, -2.0f, 0);
    p.rotate("Head", 0, 3.0f, 0);
    for (int side = 0; side < 2; ++side) {
        const std::string n = side == 0 ? "Left" : "Right";
        const float sw = side == 0 ? s : -s;   // +1: this leg reaches forward
        const float cw = side == 0 ? c : -c;
        const float inward = side == 0 ? -3.0f : 3.0f;
        p.rotate(n + "UpLeg", 0, -26.0f * a * sw, inward * a);
        // cw is positive while the leg swings forward, so at full stride the knee bends up to 40
        // degrees in mid-swing and 6 while the leg moves back.
        const float knee = a * (6.0f + 34.0f * std::max(0.0f, cw));
        p.rotate(n + "Leg", 0, knee, 0);
        p.rotate(n + "Foot", 0, -0.5f * knee + 10.0f * a * sw, 0);
        // Opposite sign to the thigh, so each arm swings against the leg on its side.
        p.rotate(n + "Arm", 0, 16.0f * a * sw, side == 0 ? -5.0f : 5.0f);
        p.rotate(n + "ForeArm", 0, -12.0f - 8.0f * a * std::max(0.0f, -sw), 0);
    }
    relaxedHands(p, 14.0f);
}

} // namespace

glm::quat eulerDegrees(float yaw, float pitch, float roll)
{
    const float k = pi / 180.0f;
    // Acts on a vector as roll first, then pitch, then yaw.
    return glm::angleAxis(yaw * k, glm::vec3(0, 1, 0)) * glm::angleAxis(pitch * k, glm::vec3(1, 0, 0)) *
           glm::angleAxis(roll * k, glm::vec3(0, 0, 1));
}

Clip makeIdleClip(const Skeleton& skeleton)
{
    return sampled(skeleton, "Unarmed_Idle_Looking", idleDuration, idlePose);
}

Clip makeWalkClip(const Skeleton& skeleton)
{
    // walkPose has its 8 s timeline written in, so walkDuration must be 8 for the loop to close.
    return sampled(skeleton, "Catwalk_Walk_Turn_180_Tight", walkDuration, walkPose);
}

} // namespace assetgen
