#include "model/ModelImport.h"

#include "gpu/Bindings.h"
#include "model/AssimpConversion.h"
#include "model/MeshBuilder.h"
#include "model/MeshImport.h"
#include "model/NodeWalk.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <climits>
#include <set>
#include <utility>

const char* const defaultDiffuseTexturePath = "assets/models/Medieval tower/Medieval tower_mid_Col.jpg";

namespace {

// Every node an animation of the file moves.
std::set<std::string> animatedNodeNames(const aiScene& scene)
{
    std::set<std::string> names;
    if (scene.mAnimations == nullptr)
        return names;
    for (unsigned a = 0; a < scene.mNumAnimations; ++a) {
        const aiAnimation* animation = scene.mAnimations[a];
        if (animation == nullptr || animation->mChannels == nullptr)
            continue;
        // Channels refer to nodes by name, so every node bearing a listed name counts as animated,
        // and several animations moving one node add it once.
        for (unsigned c = 0; c < animation->mNumChannels; ++c)
            if (animation->mChannels[c] != nullptr)
                names.insert(toStdString(animation->mChannels[c]->mNodeName));
    }
    return names;
}

// More bones than the skinning's matrices would index past them: the model is shown in its
// bind pose instead, every bone slot emptied.
void dropAnimation(ImportedModel& model)
{
    model.reports.push_back(std::to_string(model.boneCount) + " bones, more than the "
        + std::to_string(bindings::maxBufferBoneMatrices) + " the skinning takes: shown without animation");
    for (ImportedMesh& mesh : model.meshes) {
        for (Vertex& vertex : mesh.vertices) {
            for (int slot = 0; slot < MAX_BONE_INFLUENCE; ++slot) {
                vertex.boneIds[slot] = -1;
                vertex.weights[slot] = 0.0f;
            }
        }
    }
    model.boneBindings.clear();
    model.boneCount = 0;
    model.animationDropped = true;
}

// Depth first, each node's meshes before its children's. The town's models keep the
// coordinates their files give; a user's model is placed where its nodes put it.
void processNodes(const aiScene& scene, ImportedModel& model, bool userModel)
{
    const std::set<std::string> animated = userModel ? animatedNodeNames(scene) : std::set<std::string>();
    const NodeWalkResult walk
        = walkNodes(*scene.mRootNode, userModel ? maxNodeDepth : INT_MAX, animated, [&](const NodeVisit& visit) {
              const aiNode& node = *visit.node;
              if (node.mMeshes == nullptr)
                  return;
              for (unsigned i = 0; i < node.mNumMeshes; ++i) {
                  const unsigned meshIndex = node.mMeshes[i];
                  if (meshIndex >= scene.mNumMeshes || scene.mMeshes[meshIndex] == nullptr)
                      continue;
                  const aiMesh& mesh = *scene.mMeshes[meshIndex];
                  const aiMaterial* material
                      = mesh.mMaterialIndex < scene.mNumMaterials ? scene.mMaterials[mesh.mMaterialIndex] : nullptr;
                  if (!userModel) {
                      model.meshes.push_back(processMesh(mesh, material, model));
                      continue;
                  }
                  UserMeshPlacement placement;
                  placement.scene = &scene;
                  placement.global = visit.global;
                  placement.animated = visit.animatedAbove;
                  placement.nodeName = toStdString(node.mName);
                  model.meshes.push_back(processMesh(mesh, material, model, &placement));
              }
          });
    if (walk.tooDeep) {
        model.imported = false;
        model.error = "its node tree is deeper than " + std::to_string(maxNodeDepth) + " levels";
        model.meshes.clear();
        return;
    }
    if (walk.revisits > 0)
        model.reports.push_back("Skipped " + std::to_string(walk.revisits) + " node(s) met twice in the node tree");
    if (userModel && model.boneCount > bindings::maxBufferBoneMatrices)
        dropAnimation(model);
}

// Copies out everything the model needs; the caller's importer frees the scene right after.
ImportedModel readScene(const Assimp::Importer& importer, const aiScene* scene, const std::string& directory,
    const ModelImportOptions& options, const RefusedFiles& refused)
{
    ImportedModel model;
    model.userModel = options.userModel;
    model.refusedFiles = refused;
    if (scene == nullptr || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0 || scene->mRootNode == nullptr) {
        model.error = importer.GetErrorString();
        return model;
    }
    model.imported = true;
    for (const RefusedFile& file : refused)
        model.reports.push_back(file.line());
    model.directory = directory;
    model.animationCount = scene->mAnimations != nullptr ? scene->mNumAnimations : 0;
    processNodes(*scene, model, options.userModel);
    if (model.needsDefaultDiffuse)
        model.defaultDiffuse = ImportedTexture {defaultDiffuseTexturePath, "diffuseTexture", {}};
    return model;
}

// Assimp's validation step is left out on purpose: it refuses a whole file for one empty mesh
// among good ones, and what the import relies on (indices, weights, mesh and material numbers,
// the node graph) it checks itself.
unsigned importFlags(const ModelImportOptions& options)
{
    return options.userModel ? meshbuilder::userReadFlags(options.flipUVs) : meshbuilder::modelImportFlags(options.flipUVs);
}

// A user's file gets only the steps it needs once it is read: smooth normals where a mesh has
// none. Its tangents are the import's own (computeTangents) and its corners are joined by the
// mesh import, both far cheaper than Assimp's spatial sorts.
const aiScene* finishUserScene(Assimp::Importer& importer, const aiScene* scene, const ModelImportOptions& options)
{
    if (!options.userModel || scene == nullptr || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0)
        return scene;
    bool lacksNormals = false;
    for (unsigned i = 0; i < scene->mNumMeshes && scene->mMeshes != nullptr; ++i)
        lacksNormals = lacksNormals || (scene->mMeshes[i] != nullptr && !scene->mMeshes[i]->HasNormals());
    return lacksNormals ? importer.ApplyPostProcessing(aiProcess_GenSmoothNormals) : scene;
}

ModelImportOptions townOptions(bool flipUVs)
{
    ModelImportOptions options;
    options.flipUVs = flipUVs;
    return options;
}

} // namespace

ImportedModel importModel(const std::string& path, bool flipUVs) { return importModel(path, townOptions(flipUVs)); }

ImportedModel importModel(const std::string& path, const ModelImportOptions& options)
{
    std::unique_ptr<Assimp::Importer> importer;
    return importModel(path, options, importer);
}

ImportedModel importModel(
    const std::string& path, const ModelImportOptions& options, std::unique_ptr<Assimp::Importer>& keep)
{
    auto importer = std::make_unique<Assimp::Importer>();
    const auto refused = readThroughBoundedFiles(*importer);
    const aiScene* scene = finishUserScene(*importer, importer->ReadFile(path, importFlags(options)), options);
    ImportedModel model = readScene(*importer, scene, meshbuilder::modelDirectory(path), options, *refused);
    if (model.imported)
        keep = std::move(importer);
    return model;
}

ImportedModel importModelFromMemory(
    const void* data, std::size_t size, const char* formatHint, bool flipUVs, const std::string& directory)
{
    return importModelFromMemory(data, size, formatHint, townOptions(flipUVs), directory);
}

ImportedModel importModelFromMemory(const void* data, std::size_t size, const char* formatHint,
    const ModelImportOptions& options, const std::string& directory)
{
    std::unique_ptr<Assimp::Importer> importer;
    return importModelFromMemory(data, size, formatHint, options, directory, importer);
}

ImportedModel importModelFromMemory(const void* data, std::size_t size, const char* formatHint,
    const ModelImportOptions& options, const std::string& directory, std::unique_ptr<Assimp::Importer>& keep)
{
    auto importer = std::make_unique<Assimp::Importer>();
    // The bytes are in memory; whatever they name beside them is read through our files.
    const auto refused = readThroughBoundedFiles(*importer);
    const aiScene* scene = finishUserScene(
        *importer, importer->ReadFileFromMemory(data, size, importFlags(options), formatHint), options);
    ImportedModel model = readScene(*importer, scene, directory, options, *refused);
    if (model.imported)
        keep = std::move(importer);
    return model;
}

void decodeImportedTexture(ImportedTexture& texture, bool userModel, int maxTextureDimension)
{
    switch (texture.origin) {
    case ImportedTexture::Origin::File:
        texture.source = readTextureSource(texture.path, maxTextureDimension);
        break;
    case ImportedTexture::Origin::Embedded:
        texture.source = decodeImageBytesSource(texture.path, std::move(texture.bytes), maxTextureDimension);
        break;
    case ImportedTexture::Origin::EmbeddedTexels:
        texture.source
            = texelSource(texture.path, texture.bytes, texture.texelWidth, texture.texelHeight, maxTextureDimension);
        break;
    case ImportedTexture::Origin::White:
        texture.source = whiteTexelSource(texture.path);
        break;
    }
    texture.bytes = std::vector<unsigned char>();
    const bool failed = texture.source.isDds() ? texture.source.kind != TextureSource::Kind::DdsLevels
                                               : texture.source.pixels == nullptr;
    if (userModel && failed && texture.type == "diffuseTexture") {
        // A file refused before decoding (a pipe, a folder, too large) says why.
        const std::string& why = texture.source.readFailure;
        texture.report = "Failed to load texture: " + texture.path + (why.empty() ? "" : ": " + why);
        texture.source = whiteTexelSource(texture.path + " (white in its place)");
    }
}

void decodeTextures(ImportedModel& model, int maxTextureDimension)
{
    // Sources are filled in place, so the positions held in each mesh's texture list stay valid.
    for (ImportedTexture& texture : model.textures)
        decodeImportedTexture(texture, model.userModel, maxTextureDimension);
    if (model.needsDefaultDiffuse)
        model.defaultDiffuse.source = readTextureSource(model.defaultDiffuse.path, maxTextureDimension);
}
