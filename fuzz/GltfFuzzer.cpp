// Feeds arbitrary bytes to the import of a user's model as a glTF file (a GLB when the bytes
// start with its magic, JSON otherwise), exactly as the viewer runs it on a worker: the glTF
// reader's refusals, accessor decoding, node placement, skins, morph targets, materials, vertex
// colours, carried textures and their decoding, the bounds; then plays every clip it bound.
#include "FuzzCheck.h"
#include "animation/Animation.h"
#include "animation/Animator.h"
#include "scene/UserModelImport.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Small enough that a hostile picture size is refused, not decoded.
constexpr int maxTextureSide = 1024;

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool unit(float v) { return v >= 0.0f && v <= 1.0f; }

void checkMesh(const ImportedMesh& mesh, const ImportedModel& model)
{
    if (!mesh.drawn)
        return;
    const std::size_t corners = mesh.primitive == MeshPrimitive::Triangles ? 3 : mesh.primitive == MeshPrimitive::Lines ? 2 : 1;
    FUZZ_REQUIRE(mesh.indices.size() % corners == 0);
    for (const MorphTarget& target : mesh.morphTargets) {
        FUZZ_REQUIRE(target.positionOffsets.empty() || target.positionOffsets.size() == mesh.vertices.size());
        FUZZ_REQUIRE(target.normalOffsets.empty() || target.normalOffsets.size() == mesh.vertices.size());
        FUZZ_REQUIRE(target.tangentOffsets.empty() || target.tangentOffsets.size() == mesh.vertices.size());
    }
    FUZZ_REQUIRE(mesh.morphWeights.size() == mesh.morphTargets.size());
    for (unsigned index : mesh.indices)
        FUZZ_REQUIRE(index < mesh.vertices.size());
    for (const Vertex& vertex : mesh.vertices) {
        FUZZ_REQUIRE(finite(vertex.position) && finite(vertex.tangent) && finite(vertex.bitangent));
        for (int slot = 0; slot < MAX_BONE_INFLUENCE; ++slot)
            // Every id a vertex names has a matrix the shaders can read.
            FUZZ_REQUIRE(vertex.boneIds[slot] >= -1 && vertex.boneIds[slot] < model.boneCount);
    }
    FUZZ_REQUIRE(mesh.colors.empty() || mesh.colors.size() == mesh.vertices.size());
    for (const glm::vec4& color : mesh.colors)
        FUZZ_REQUIRE(unit(color.r) && unit(color.g) && unit(color.b) && unit(color.a));
    for (std::size_t texture : mesh.textures)
        FUZZ_REQUIRE(texture < model.textures.size());
    const MeshMaterial& material = mesh.material;
    for (int c = 0; c < 4; ++c)
        FUZZ_REQUIRE(unit(material.baseColorFactor[c]));
    FUZZ_REQUIRE(unit(material.specularStrength) && unit(material.alphaCutoff) && finite(material.emissiveFactor));
    FUZZ_REQUIRE(std::isfinite(mesh.shininess) || !model.userModel);
}

void checkTexture(const ImportedTexture& texture)
{
    const TextureSource& source = texture.source;
    if (source.pixels) {
        FUZZ_REQUIRE(source.width > 0 && source.width <= maxTextureSide);
        FUZZ_REQUIRE(source.height > 0 && source.height <= maxTextureSide);
        FUZZ_REQUIRE(source.channels >= 1 && source.channels <= 4);
    }
    // A base colour map is never left without pixels: white stands in, with the failure's line.
    if (texture.type == "diffuseTexture" && !source.isDds())
        FUZZ_REQUIRE(source.pixels != nullptr);
}

void play(Animation& clip)
{
    Animator animator(&clip);
    for (float dt : {0.0f, 0.016f, 0.5f, 3.0f, 1000.0f}) {
        animator.update(dt);
        FUZZ_REQUIRE(animator.finalBoneMatrices.size() == static_cast<std::size_t>(Animator::matrixCount));
        FUZZ_REQUIRE(std::isfinite(animator.currentTime));
    }
}

void playClips(UserModelImport& import)
{
    if (import.clipSource.scene == nullptr) {
        // Read without Assimp: bound already, to bones the model has.
        FUZZ_REQUIRE(import.boundClips.size() == import.clipNames.size());
        for (Animation& clip : import.boundClips) {
            for (const Bone& bone : clip.bones)
                FUZZ_REQUIRE(bone.id >= 0 && bone.id < import.model.boneCount);
            for (const MorphWeightTrack& track : clip.morphTracks)
                for (std::size_t mesh : track.meshes)
                    FUZZ_REQUIRE(mesh < import.model.meshes.size());
            play(clip);
        }
        return;
    }
    BoneBindingMap bindings = import.model.boneBindings;
    int boneCount = import.model.boneCount;
    for (unsigned i = 0; i < import.clipNames.size(); ++i) {
        Animation clip(import.clipSource, i, bindings, boneCount);
        FUZZ_REQUIRE(static_cast<std::size_t>(boneCount) == bindings.size());
        Animator animator(&clip);
        for (float dt : {0.0f, 0.016f, 0.5f, 3.0f, 1000.0f}) {
            animator.update(dt);
            FUZZ_REQUIRE(animator.finalBoneMatrices.size() == static_cast<std::size_t>(Animator::matrixCount));
            FUZZ_REQUIRE(std::isfinite(animator.currentTime));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* hint = size >= 4 && std::memcmp(data, "glTF", 4) == 0 ? "glb" : "gltf";
    UserModelImport import = importUserModelFromMemory(data, size, hint, "dir", maxTextureSide);
    FUZZ_REQUIRE(import.ok() || !import.error.empty());
    FUZZ_REQUIRE(import.error.find('\n') == std::string::npos);
    if (!import.ok()) {
        FUZZ_REQUIRE(import.clipNames.empty());
        return 0;
    }
    const ImportedModel& model = import.model;
    FUZZ_REQUIRE(static_cast<size_t>(model.boneCount) == model.boneBindings.size());
    FUZZ_REQUIRE(finite(import.boundsMin) && finite(import.boundsMax));
    FUZZ_REQUIRE(glm::length(import.boundsMin) <= maxUserCoordinate && glm::length(import.boundsMax) <= maxUserCoordinate);
    for (const ImportedMesh& mesh : model.meshes)
        checkMesh(mesh, model);
    for (const ImportedTexture& texture : model.textures)
        checkTexture(texture);
    playClips(import);
    return 0;
}
