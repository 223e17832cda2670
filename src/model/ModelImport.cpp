#include "model/ModelImport.h"

#include "model/MeshBuilder.h"
#include "model/MeshImport.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

const char* const defaultDiffuseTexturePath = "assets/models/Medieval tower/Medieval tower_mid_Col.jpg";

namespace {

// Depth first, each node's meshes before its children's. Node transformations are not applied.
void processNode(const aiScene& scene, const aiNode& node, ImportedModel& model)
{
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        const unsigned meshIndex = node.mMeshes[i];
        if (meshIndex >= scene.mNumMeshes)
            continue;
        const aiMesh& mesh = *scene.mMeshes[meshIndex];
        const aiMaterial* material
            = mesh.mMaterialIndex < scene.mNumMaterials ? scene.mMaterials[mesh.mMaterialIndex] : nullptr;
        model.meshes.push_back(processMesh(mesh, material, model));
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i)
        processNode(scene, *node.mChildren[i], model);
}

// Copies out everything the model needs; the caller's importer frees the scene right after.
ImportedModel readScene(const Assimp::Importer& importer, const aiScene* scene, const std::string& directory)
{
    ImportedModel model;
    if (scene == nullptr || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0 || scene->mRootNode == nullptr) {
        model.error = importer.GetErrorString();
        return model;
    }
    model.imported = true;
    model.directory = directory;
    processNode(*scene, *scene->mRootNode, model);
    if (model.needsDefaultDiffuse)
        model.defaultDiffuse = ImportedTexture {defaultDiffuseTexturePath, "diffuseTexture", {}};
    return model;
}

} // namespace

ImportedModel importModel(const std::string& path, bool flipUVs)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, meshbuilder::modelImportFlags(flipUVs));
    return readScene(importer, scene, meshbuilder::modelDirectory(path));
}

ImportedModel importModelFromMemory(
    const void* data, std::size_t size, const char* formatHint, bool flipUVs, const std::string& directory)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(data, size, meshbuilder::modelImportFlags(flipUVs), formatHint);
    return readScene(importer, scene, directory);
}

void decodeTextures(ImportedModel& model, int maxTextureDimension)
{
    for (ImportedTexture& texture : model.textures)
        texture.source = readTextureSource(texture.path, maxTextureDimension);
    if (model.needsDefaultDiffuse)
        model.defaultDiffuse.source = readTextureSource(model.defaultDiffuse.path, maxTextureDimension);
}
