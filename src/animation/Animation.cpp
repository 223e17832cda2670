/*
 * Turns files read by Assimp into clips bound to bone ids. Loading has two stages: the import
 * functions fill an ImportedClip, whose importer owns the scene, and the Animation constructors
 * copy the node tree and the channels out of that scene. The path constructors run both stages in
 * one go. Ids come from a map and a counter passed by reference, so clips bound with the same pair
 * agree on the id of a node name.
 */
#include "animation/Animation.h"

#include "common/Console.h"
#include "model/AssimpConversion.h"
#include "model/Model.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>
#include <limits>

namespace {

// Truncation toward zero that stays defined for values an int cannot hold.
int truncateTicks(double ticks)
{
    // Converting a double outside int's range is undefined, so those cases are settled before the
    // cast; an ordinary 29.97 becomes 29.
    if (!std::isfinite(ticks))
        return 0;
    if (ticks >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (ticks <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(ticks);
}

} // namespace

// Defaulted here because destroying the unique_ptr needs the complete Assimp::Importer, which the
// header only declares.
ImportedClip::ImportedClip() = default;
ImportedClip::~ImportedClip() = default;
ImportedClip::ImportedClip(ImportedClip&&) noexcept = default;
ImportedClip& ImportedClip::operator=(ImportedClip&&) noexcept = default;

ImportedClip importClip(const std::string& path)
{
    ImportedClip clip;
    clip.path = path;
    clip.importer = std::make_unique<Assimp::Importer>();
    // On failure the scene is null and the importer keeps the error text for the constructor to
    // print.
    clip.scene = clip.importer->ReadFile(path, aiProcess_Triangulate);
    return clip;
}

ImportedClip importClipFromMemory(const void* data, std::size_t size, const char* formatHint)
{
    ImportedClip clip;
    clip.importer = std::make_unique<Assimp::Importer>();
    clip.scene = clip.importer->ReadFileFromMemory(data, size, aiProcess_Triangulate, formatHint);
    return clip;
}

namespace {

// A map for a clip read without a model: its names get ids of their own.
struct OwnBindings {
    BoneBindingMap bindings;
    int count = 0;
};

} // namespace

Animation::Animation(const std::string& path, Model* model)
{
    // Without a model the ids start at 0 in this local map; it may die here because readBones
    // leaves a copy in boneBindings.
    OwnBindings own;
    *this = Animation(importClip(path), model ? model->boneBindings : own.bindings, model ? model->boneCount : own.count);
}

Animation::Animation(const std::string& path, BoneBindingMap& bindings, int& boneCount)
    : Animation(importClip(path), bindings, boneCount)
{
}

Animation::Animation(ImportedClip&& clip, BoneBindingMap& bindings, int& boneCount)
    : Animation(static_cast<const ImportedClip&>(clip), 0, bindings, boneCount)
{
    // The clip keeps nothing of the file's scene.
    clip.importer.reset();
    // The scene died with its importer, so the pointer must not outlive it.
    clip.scene = nullptr;
}

Animation::Animation(const ImportedClip& clip, unsigned animationIndex, BoneBindingMap& bindings, int& boneCount)
{
    const aiScene* scene = clip.scene;
    if (scene == nullptr) {
        outLine("ERROR::ASSIMP:: ", clip.importer ? clip.importer->GetErrorString() : "no scene");
        return;
    }
    if (animationIndex >= scene->mNumAnimations || scene->mAnimations == nullptr
        || scene->mAnimations[animationIndex] == nullptr) {
        outLine("ERROR::ASSIMP:: no animation in ", clip.path);
        return;
    }
    const aiAnimation* animation = scene->mAnimations[animationIndex];
    duration = static_cast<float>(animation->mDuration);
    ticksPerSecond = truncateTicks(animation->mTicksPerSecond);
    if (scene->mRootNode != nullptr)
        readHierarchy(rootNode, scene->mRootNode);
    readBones(animation, bindings, boneCount);
}

Bone* Animation::findBone(const std::string& name)
{
    // Scans in channel order; the pointer returned stays good only until bones is resized or
    // reassigned.
    for (Bone& bone : bones) {
        if (bone.name == name)
            return &bone;
    }
    return nullptr;
}

void Animation::readHierarchy(SkeletonNode& dest, const aiNode* source)
{
    dest.name = toStdString(source->mName);
    dest.transform = toGlm(source->mTransformation);
    dest.childCount = static_cast<int>(source->mNumChildren);
    dest.children.reserve(source->mNumChildren);
    for (unsigned i = 0; i < source->mNumChildren; ++i) {
        SkeletonNode child;
        readHierarchy(child, source->mChildren[i]);
        dest.children.push_back(std::move(child));
    }
}

void Animation::readBones(const aiAnimation* animation, BoneBindingMap& modelBindings, int& modelBoneCount)
{
    bones.reserve(animation->mNumChannels);
    for (unsigned i = 0; i < animation->mNumChannels; ++i) {
        const aiNodeAnim* channel = animation->mChannels[i];
        const std::string nodeName = toStdString(channel->mNodeName);
        auto entry = modelBindings.find(nodeName);
        if (entry == modelBindings.end()) {
            // With 3 names known and the counter at 3, a new name gets id 3 and the counter
            // becomes 4. Its zero offset makes the bone's final matrix zero.
            entry = modelBindings.emplace(nodeName, BoneBinding {modelBoneCount, glm::mat4(0.0f)}).first;
            ++modelBoneCount;
        }
        bones.emplace_back(nodeName, entry->second.id, channel);
    }
    // Names that other clips add later do not reach this copy.
    boneBindings = modelBindings;
}
