/*
 * Builds playable clips from glTF animation channels. readClips runs addChannels over an animation
 * to fill a ClipBuild, where keys from separate channels of a node meet in one NodeKeys, and
 * finishClip then turns that into an Animation with a bone for each moved node. readTrack decodes
 * and resamples a channel and converts its times. finishClip adds missing bones to the shared
 * model as it goes, so a later clip can extend what an earlier one saw; the bindings are therefore
 * copied into the clips only once all are finished.
 */
#include "model/gltf/GltfAnimation.h"

#include "model/gltf/GltfKeyframes.h"

#include <algorithm>
#include <map>

namespace gltf {

namespace {

constexpr float ticksPerSecond = 1000.0f;

struct NodeKeys {
    std::vector<PositionKey> positions;
    std::vector<RotationKey> rotations;
    std::vector<ScaleKey> scales;
};

bool isMovePath(const std::string& path) { return path == "translation" || path == "rotation" || path == "scale"; }

// The channel's keys, resampled; false when it cannot be read.
bool readTrack(ClipContext& context, const tinygltf::AnimationSampler& sampler, const std::string& path,
    SampledTrack& track, std::size_t& width)
{
    std::vector<float> times;
    std::vector<float> values;
    int timeWidth = 0;
    int valueWidth = 0;
    std::string error;
    // The time accessor must be scalar and hold at least one key, as its size is part of the
    // divisor in the weights branch.
    if (!readFloats(context.source, sampler.input, times, timeWidth, error) || timeWidth != 1
        || !readFloats(context.source, sampler.output, values, valueWidth, error) || times.empty())
        return false;
    const Interpolation interpolation = interpolationNamed(sampler.interpolation.c_str());
    // A cubic spline stores three entries for each key: in-tangent, value and out-tangent.
    const std::size_t perKey = interpolation == Interpolation::CubicSpline ? 3 : 1;
    // Weights come as a flat list of scalars, so the number per key has to be derived. With 5
    // keys, 10 linear values give a width of 2, and so do 30 cubic ones (30 / (5 * 3)); a
    // remainder means the two accessors do not match.
    if (path == "weights") {
        if (valueWidth != 1 || values.size() % (times.size() * perKey) != 0)
            return false;
        width = values.size() / (times.size() * perKey);
    } else {
        width = path == "rotation" ? 4 : 3;
        if (static_cast<std::size_t>(valueWidth) != width)
            return false;
    }
    if (!resampleTrack(times, values, width, interpolation, path == "rotation", track))
        return false;
    for (float& time : track.times)
        time *= ticksPerSecond;
    return true;
}

void addKeys(NodeKeys& keys, const std::string& path, const SampledTrack& track)
{
    for (std::size_t k = 0; k < track.times.size(); ++k) {
        const float* v = track.values.data() + k * (path == "rotation" ? 4 : 3);
        // glTF stores a quaternion as x, y, z, w, while this glm constructor takes w first, hence
        // v[3] in front.
        if (path == "translation")
            keys.positions.push_back({glm::vec3(v[0], v[1], v[2]), track.times[k]});
        else if (path == "rotation")
            keys.rotations.push_back({glm::quat(v[3], v[0], v[1], v[2]), track.times[k]});
        else
            keys.scales.push_back({glm::vec3(v[0], v[1], v[2]), track.times[k]});
    }
}

} // namespace

std::set<int> animatedNodes(const tinygltf::Model& gltf)
{
    std::set<int> nodes;
    for (const tinygltf::Animation& animation : gltf.animations)
        for (const tinygltf::AnimationChannel& channel : animation.channels)
            if (isMovePath(channel.target_path))
                nodes.insert(channel.target_node);
    return nodes;
}

namespace {

// A clip as its channels come in: the keys of each node it moves, its morph tracks, its end.
struct ClipBuild {
    // Ordered by node index, so finishClip adds bones and hands out new ids in ascending node
    // order.
    std::map<int, NodeKeys> moved;
    Animation clip;
    float duration = 0.0f;
};

void addChannels(ClipContext& context, const tinygltf::Animation& animation, ClipBuild& build, std::size_t& skipped)
{
    for (const tinygltf::AnimationChannel& channel : animation.channels) {
        const int node = channel.target_node;
        const bool move = isMovePath(channel.target_path);
        SampledTrack track;
        std::size_t width = 0;
        const bool nodeKnown = node >= 0 && static_cast<std::size_t>(node) < context.tree.inScene.size()
            && context.tree.inScene[static_cast<std::size_t>(node)];
        // The order of the tests matters: node and sampler must pass their range checks before
        // readTrack is given the sampler they lead to.
        if (!nodeKnown || (!move && channel.target_path != "weights") || channel.sampler < 0
            || static_cast<std::size_t>(channel.sampler) >= animation.samplers.size()
            || !readTrack(context, animation.samplers[static_cast<std::size_t>(channel.sampler)], channel.target_path,
                track, width)) {
            ++skipped;
            continue;
        }
        build.duration = std::max(build.duration, track.times.back());
        if (move) {
            addKeys(build.moved[node], channel.target_path, track);
            continue;
        }
        MorphWeightTrack weights;
        weights.meshes = context.meshesOfNode[static_cast<std::size_t>(node)];
        for (std::size_t k = 0; k < track.times.size(); ++k) {
            MorphWeightKey key;
            key.timeStamp = track.times[k];
            // Key k owns the values from k * width up to, but not including, (k + 1) * width: with
            // a width of 3, key 2 takes values 6 to 8.
            key.weights.assign(track.values.begin() + static_cast<std::ptrdiff_t>(k * width),
                track.values.begin() + static_cast<std::ptrdiff_t>((k + 1) * width));
            weights.keys.push_back(std::move(key));
        }
        build.clip.morphTracks.push_back(std::move(weights));
    }
}

Animation finishClip(ClipContext& context, ClipBuild&& build, const SkeletonNode& skeleton)
{
    Animation clip = std::move(build.clip);
    for (auto& [node, keys] : build.moved) {
        const std::size_t i = static_cast<std::size_t>(node);
        const RestPose rest = restPose(context.gltf.nodes[i]);
        // A clip that only rotates a node arrives here without positions or scales; a single key
        // at time 0 supplies each missing kind.
        if (keys.positions.empty())
            keys.positions.push_back({rest.translation, 0.0f});
        if (keys.rotations.empty())
            keys.rotations.push_back({rest.rotation, 0.0f});
        if (keys.scales.empty())
            keys.scales.push_back({rest.scale, 0.0f});
        const std::string& name = context.tree.names[i];
        auto binding = context.model.boneBindings.find(name);
        if (binding == context.model.boneBindings.end()) {
            // The old bone count becomes the new id: with 12 bones, the new one gets id 12 and the
            // count becomes 13. Bindings are found by name, so a node whose name is already bound
            // reuses that id.
            binding = context.model.boneBindings.emplace(name, BoneBinding {context.model.boneCount, glm::mat4(0.0f)}).first;
            ++context.model.boneCount;
        }
        clip.bones.emplace_back(
            name, binding->second.id, std::move(keys.positions), std::move(keys.rotations), std::move(keys.scales));
    }
    clip.duration = build.duration;
    clip.ticksPerSecond = static_cast<int>(ticksPerSecond);
    clip.rootNode = skeleton;
    return clip;
}

} // namespace

bool isOneMotionSplitByNode(const tinygltf::Model& gltf)
{
    if (gltf.animations.size() < 2)
        return false;
    std::map<int, std::size_t> owner;
    for (std::size_t a = 0; a < gltf.animations.size(); ++a)
        for (const tinygltf::AnimationChannel& channel : gltf.animations[a].channels) {
            // emplace keeps the first animation seen for a node. If animation 0 targets node 3 and
            // animation 1 targets node 4, the answer is true; if both target node 3, the second
            // emplace finds owner 0 and the answer is false.
            const auto [at, added] = owner.emplace(channel.target_node, a);
            if (!added && at->second != a)
                return false;
        }
    return true;
}

std::vector<Animation> readClips(ClipContext& context, std::vector<std::string>& names, std::size_t& skipped)
{
    std::vector<Animation> clips;
    const SkeletonNode skeleton = skeletonOf(context.gltf, context.tree);
    if (isOneMotionSplitByNode(context.gltf)) {
        ClipBuild all;
        std::size_t counted = 0; // the clips of their own count what was skipped
        for (const tinygltf::Animation& animation : context.gltf.animations)
            addChannels(context, animation, all, counted);
        clips.push_back(finishClip(context, std::move(all), skeleton));
        names.push_back(allTogetherName);
    }
    for (std::size_t a = 0; a < context.gltf.animations.size(); ++a) {
        const tinygltf::Animation& animation = context.gltf.animations[a];
        ClipBuild build;
        addChannels(context, animation, build, skipped);
        clips.push_back(finishClip(context, std::move(build), skeleton));
        // The number is the animation's place in the file, counting named ones too: an unnamed
        // third animation is "clip 3".
        names.push_back(animation.name.empty() ? "clip " + std::to_string(a + 1) : animation.name);
    }
    // Every clip sees every bone the model ended with.
    for (Animation& clip : clips)
        clip.boneBindings = context.model.boneBindings;
    return clips;
}

} // namespace gltf
