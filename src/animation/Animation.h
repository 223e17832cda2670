#pragma once

#include "animation/Bone.h"
#include "model/BoneBinding.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class Model;
struct aiAnimation;
struct aiNode;
struct aiScene;
namespace Assimp {
class Importer;
}

// A clip file as Assimp read it, before any bone is bound: the GL-free part of clip loading,
// so it can run on any thread while the model it will drive is still loading.
struct ImportedClip {
    ImportedClip();
    ~ImportedClip();
    ImportedClip(ImportedClip&&) noexcept;
    ImportedClip& operator=(ImportedClip&&) noexcept;

    std::string path;
    std::unique_ptr<Assimp::Importer> importer;
    const aiScene* scene = nullptr;
};

ImportedClip importClip(const std::string& path);
ImportedClip importClipFromMemory(const void* data, std::size_t size, const char* formatHint);

// The morph weights a clip gives some of a model's meshes over time (ImportedModel::meshes by
// position): each key holds one weight per morph target of those meshes.
struct MorphWeightKey {
    std::vector<float> weights;
    float timeStamp = 0.0f;
};
struct MorphWeightTrack {
    std::vector<std::size_t> meshes;
    std::vector<MorphWeightKey> keys;
};

// One node of a clip's copy of the file's hierarchy.
struct SkeletonNode {
    glm::mat4 transform {1.0f};
    std::string name;
    int childCount = 0;
    std::vector<SkeletonNode> children;
};

// One skeletal clip read from a file and bound to the model it animates: animated nodes the
// model's meshes do not reference get bone ids in the model's map. A file that cannot be
// read or holds no animation leaves an empty clip (duration 0, no bones, empty hierarchy).
class Animation {
public:
    Animation() = default;
    Animation(const std::string& path, Model* model);
    // Bound to a bone-info map and its counter, which grow by the channels' unknown names.
    Animation(const std::string& path, BoneBindingMap& bindings, int& boneCount);
    Animation(ImportedClip&& clip, BoneBindingMap& bindings, int& boneCount);
    // One of the file's clips by its place in the file; the clip's scene stays with its owner.
    Animation(const ImportedClip& clip, unsigned animationIndex, BoneBindingMap& bindings, int& boneCount);

    // The first bone with exactly this name, or null.
    Bone* findBone(const std::string& name);

    float duration = 0.0f;
    int ticksPerSecond = 0;
    std::vector<Bone> bones;
    std::vector<MorphWeightTrack> morphTracks;
    SkeletonNode rootNode;
    BoneBindingMap boneBindings;

    static void readHierarchy(SkeletonNode& dest, const aiNode* source);
    // Extends the model's map (or the clip's own map when there is no model) with the
    // channels' node names, then keeps a copy of it.
    void readBones(const aiAnimation* animation, BoneBindingMap& modelBindings, int& modelBoneCount);
};
