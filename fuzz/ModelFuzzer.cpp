// Feeds arbitrary bytes to Assimp as a model file (format hint FUZZ_FORMAT_HINT) with the
// viewer's import flags, and builds every mesh's CPU side the way model import does:
// vertices, bone slots, indices, tangent frames, material texture requests and shininess.
// With FUZZ_READ_CLIP the same bytes are also read as an animation clip bound to that model
// and played by an animator.
#include "FuzzCheck.h"
#include "model/AssimpConversion.h"
#include "model/MeshBuilder.h"
#ifdef FUZZ_READ_CLIP
#include "animation/Animation.h"
#include "animation/Animator.h"
#endif

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void checkMesh(const aiScene& scene, const aiMesh& mesh, BoneBindingMap& bindings, int& boneCount)
{
    std::vector<Vertex> vertices = meshbuilder::buildVertices(mesh);
    FUZZ_REQUIRE(vertices.size() == mesh.mNumVertices);
    meshbuilder::extractBoneWeights(vertices, mesh, bindings, boneCount);
    FUZZ_REQUIRE(static_cast<size_t>(boneCount) == bindings.size());
    for (const Vertex& vertex : vertices) {
        bool empty = false;
        for (int slot = 0; slot < MAX_BONE_INFLUENCE; ++slot) {
            const int id = vertex.boneIds[slot];
            FUZZ_REQUIRE(id >= -1 && id < boneCount);
            // Used slots come first.
            FUZZ_REQUIRE(!(empty && id >= 0));
            empty = empty || id < 0;
        }
    }
    const std::vector<unsigned> indices = meshbuilder::collectIndices(mesh);
    // The draw reads every index from the vertex buffer, three to a triangle.
    FUZZ_REQUIRE(indices.size() % 3 == 0);
    for (unsigned index : indices)
        FUZZ_REQUIRE(index < vertices.size());

    meshbuilder::computeTangents(vertices, indices);
    for (const Vertex& vertex : vertices) {
        FUZZ_REQUIRE(finite(vertex.tangent) && finite(vertex.bitangent));
        FUZZ_REQUIRE(std::fabs(glm::length(vertex.tangent) - 1.0f) < 1e-3f);
        FUZZ_REQUIRE(std::fabs(glm::length(vertex.bitangent) - 1.0f) < 1e-3f);
    }

    if (mesh.mMaterialIndex < scene.mNumMaterials && scene.mMaterials[mesh.mMaterialIndex] != nullptr) {
        const aiMaterial& material = *scene.mMaterials[mesh.mMaterialIndex];
        for (const meshbuilder::TextureRequest& request : meshbuilder::materialTextureRequests(material, "dir"))
            FUZZ_REQUIRE(request.path.compare(0, 4, "dir/") == 0 && !request.type.empty()
                && request.path.find('\\') == std::string::npos);
        (void)meshbuilder::hasDiffuseTexture(material);
        (void)meshbuilder::materialShininess(material);
    }
}

void walkNodes(const aiScene& scene, const aiNode& node, BoneBindingMap& bindings, int& boneCount, int depth)
{
    FUZZ_REQUIRE(depth < 10000);
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        const unsigned meshIndex = node.mMeshes[i];
        if (meshIndex < scene.mNumMeshes)
            checkMesh(scene, *scene.mMeshes[meshIndex], bindings, boneCount);
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i)
        walkNodes(scene, *node.mChildren[i], bindings, boneCount, depth + 1);
}

#ifdef FUZZ_READ_CLIP
// The clip's reading of one file, bound to the model's bone map.
void readClip(const uint8_t* data, size_t size, BoneBindingMap& modelBindings, int& modelBoneCount)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(data, size, aiProcess_Triangulate, "dae");
    if (scene == nullptr || scene->mNumAnimations == 0 || scene->mAnimations == nullptr
        || scene->mAnimations[0] == nullptr)
        return;
    const aiAnimation& source = *scene->mAnimations[0];
    Animation clip;
    clip.duration = static_cast<float>(source.mDuration);
    const double ticks = source.mTicksPerSecond;
    clip.ticksPerSecond = std::isfinite(ticks) && std::fabs(ticks) < 1.0e9 ? static_cast<int>(ticks) : 0;
    if (scene->mRootNode != nullptr)
        Animation::readHierarchy(clip.rootNode, scene->mRootNode);
    const size_t before = modelBindings.size();
    clip.readBones(&source, modelBindings, modelBoneCount);
    FUZZ_REQUIRE(clip.bones.size() == source.mNumChannels);
    FUZZ_REQUIRE(modelBindings.size() >= before && static_cast<size_t>(modelBoneCount) == modelBindings.size());

    Animator animator(&clip);
    const float steps[] = {0.0f, 0.016f, 0.5f, 3.0f, 1000.0f, -0.25f};
    for (float dt : steps) {
        animator.update(dt);
        FUZZ_REQUIRE(animator.finalBoneMatrices.size() == static_cast<size_t>(Animator::matrixCount));
        FUZZ_REQUIRE(std::isfinite(animator.currentTime));
    }
}
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(data, size, meshbuilder::modelImportFlags(false), FUZZ_FORMAT_HINT);
    BoneBindingMap bindings;
    int boneCount = 0;
    // The model's own test of the import result.
    if (scene != nullptr && (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) == 0 && scene->mRootNode != nullptr)
        walkNodes(*scene, *scene->mRootNode, bindings, boneCount, 0);
#ifdef FUZZ_READ_CLIP
    readClip(data, size, bindings, boneCount);
#endif
    return 0;
}
