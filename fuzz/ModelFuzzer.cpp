// Feeds arbitrary bytes to the model import (format hint FUZZ_FORMAT_HINT) exactly as the
// viewer runs it before any upload: vertices, bone slots, indices, tangent frames, material
// texture lists and shininess. With FUZZ_READ_CLIP the same bytes are also read as an
// animation clip bound to that model's bone map and played by an animator.
#include "FuzzCheck.h"
#include "model/ModelImport.h"
#ifdef FUZZ_READ_CLIP
#include "animation/Animation.h"
#include "animation/Animator.h"

#include <assimp/scene.h>
#endif

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void checkMesh(const ImportedMesh& mesh, const ImportedModel& model)
{
    if (!mesh.drawn) {
        FUZZ_REQUIRE(!mesh.skippedReport.empty() && mesh.vertices.empty());
        return;
    }
    for (const Vertex& vertex : mesh.vertices) {
        bool empty = false;
        for (int slot = 0; slot < MAX_BONE_INFLUENCE; ++slot) {
            const int id = vertex.boneIds[slot];
            FUZZ_REQUIRE(id >= -1 && id < model.boneCount);
            // Used slots come first.
            FUZZ_REQUIRE(!(empty && id >= 0));
            empty = empty || id < 0;
        }
    }
    // The draw reads every index from the vertex buffer, three to a triangle.
    FUZZ_REQUIRE(mesh.indices.size() % 3 == 0);
    for (unsigned index : mesh.indices)
        FUZZ_REQUIRE(index < mesh.vertices.size());
    for (const Vertex& vertex : mesh.vertices) {
        FUZZ_REQUIRE(finite(vertex.tangent) && finite(vertex.bitangent));
        FUZZ_REQUIRE(std::fabs(glm::length(vertex.tangent) - 1.0f) < 1e-3f);
        FUZZ_REQUIRE(std::fabs(glm::length(vertex.bitangent) - 1.0f) < 1e-3f);
    }
    for (std::size_t texture : mesh.textures)
        FUZZ_REQUIRE(texture < model.textures.size());
    FUZZ_REQUIRE(!mesh.needsDefaultDiffuse || model.needsDefaultDiffuse);
}

#ifdef FUZZ_READ_CLIP
// The clip's reading of one file, bound to the model's bone map.
void readClip(const uint8_t* data, size_t size, BoneBindingMap& modelBindings, int& modelBoneCount)
{
    ImportedClip file = importClipFromMemory(data, size, "dae");
    // A file without a clip only gets the clip's one error line; that path needs no fuzzing.
    if (file.scene == nullptr || file.scene->mNumAnimations == 0 || file.scene->mAnimations == nullptr
        || file.scene->mAnimations[0] == nullptr)
        return;
    const unsigned channels = file.scene->mAnimations[0]->mNumChannels;
    const size_t before = modelBindings.size();
    Animation clip(std::move(file), modelBindings, modelBoneCount);
    FUZZ_REQUIRE(clip.bones.size() == channels);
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
    ImportedModel model = importModelFromMemory(data, size, FUZZ_FORMAT_HINT, false, "dir");
    FUZZ_REQUIRE(static_cast<size_t>(model.boneCount) == model.boneBindings.size());
    for (const ImportedMesh& mesh : model.meshes)
        checkMesh(mesh, model);
    for (const ImportedTexture& texture : model.textures)
        FUZZ_REQUIRE(texture.path.compare(0, 4, "dir/") == 0 && !texture.type.empty()
            && texture.path.find('\\') == std::string::npos);
#ifdef FUZZ_READ_CLIP
    readClip(data, size, model.boneBindings, model.boneCount);
#endif
    return 0;
}
