#include "model/ModelImport.h"

#include "model/AssimpConversion.h"
#include "model/MeshBuilder.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

const char* const defaultDiffuseTexturePath = "assets/models/Medieval tower/Medieval tower_mid_Col.jpg";

ImportedModel::ImportedModel() = default;
ImportedModel::~ImportedModel() = default;
ImportedModel::ImportedModel(ImportedModel&&) noexcept = default;
ImportedModel& ImportedModel::operator=(ImportedModel&&) noexcept = default;

ModelImporter::ModelImporter(ImportedModel& result)
    : result(result)
{
}

void ModelImporter::processNode(const aiNode* node)
{
    const aiScene* scene = result.scene;
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        const unsigned meshIndex = node->mMeshes[i];
        if (meshIndex >= scene->mNumMeshes)
            continue;
        const aiMesh* mesh = scene->mMeshes[meshIndex];
        // Only triangles are drawn (and cast shadows); lines and points would be read as
        // triangles by the draw.
        const size_t skipped = meshbuilder::nonTriangleFaces(*mesh);
        if (skipped > 0 && skipped == mesh->mNumFaces) {
            ImportedMesh report;
            report.skippedReport = meshbuilder::skippedFacesReport(toStdString(mesh->mName), skipped, mesh->mNumFaces);
            report.drawn = false;
            result.meshes.push_back(std::move(report));
            continue;
        }
        ImportedMesh built = processMesh(mesh);
        if (skipped > 0)
            built.skippedReport = meshbuilder::skippedFacesReport(toStdString(mesh->mName), skipped, mesh->mNumFaces);
        result.meshes.push_back(std::move(built));
    }
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        processNode(node->mChildren[i]);
}

ImportedMesh ModelImporter::processMesh(const aiMesh* mesh)
{
    ImportedMesh built;
    built.vertices = meshbuilder::buildVertices(*mesh);
    extractBoneWeights(built.vertices, mesh);
    built.indices = meshbuilder::collectIndices(*mesh);
    computeTangents(built.vertices, built.indices);
    built.textures = loadMaterialTextures(mesh, built.needsDefaultDiffuse);
    const aiScene* scene = result.scene;
    if (scene != nullptr && mesh->mMaterialIndex < scene->mNumMaterials && scene->mMaterials[mesh->mMaterialIndex])
        built.shininess = meshbuilder::materialShininess(*scene->mMaterials[mesh->mMaterialIndex]);
    return built;
}

void ModelImporter::extractBoneWeights(std::vector<Vertex>& vertices, const aiMesh* mesh)
{
    meshbuilder::extractBoneWeights(vertices, *mesh, result.boneBindings, result.boneCount);
}

void ModelImporter::computeTangents(std::vector<Vertex>& vertices, const std::vector<unsigned>& indices)
{
    meshbuilder::computeTangents(vertices, indices);
}

std::vector<std::size_t> ModelImporter::loadMaterialTextures(const aiMesh* mesh, bool& needsDefaultDiffuse)
{
    std::vector<std::size_t> textures;
    needsDefaultDiffuse = false;
    const aiScene* scene = result.scene;
    if (scene == nullptr || mesh == nullptr || mesh->mMaterialIndex >= scene->mNumMaterials)
        return textures;
    const aiMaterial* material = scene->mMaterials[mesh->mMaterialIndex];
    if (material == nullptr)
        return textures;

    for (meshbuilder::TextureRequest& request : meshbuilder::materialTextureRequests(*material, result.directory)) {
        size_t cached = 0;
        while (cached < result.textures.size() && result.textures[cached].path != request.path)
            ++cached;
        if (cached == result.textures.size())
            result.textures.push_back(ImportedTexture {std::move(request.path), std::move(request.type), {}});
        textures.push_back(cached);
    }
    if (!meshbuilder::hasDiffuseTexture(*material)) {
        needsDefaultDiffuse = true;
        result.needsDefaultDiffuse = true;
    }
    return textures;
}

namespace {

void finishImport(ImportedModel& result, const std::string& directory)
{
    const aiScene* scene = result.scene;
    if (scene == nullptr || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0 || scene->mRootNode == nullptr) {
        result.error = result.importer->GetErrorString();
        return;
    }
    result.imported = true;
    result.directory = directory;
    ModelImporter(result).processNode(scene->mRootNode);
    if (result.needsDefaultDiffuse)
        result.defaultDiffuse = ImportedTexture {defaultDiffuseTexturePath, "diffuseTexture", {}};
}

} // namespace

ImportedModel importModel(const std::string& path, bool flipUVs)
{
    ImportedModel result;
    result.importer = std::make_unique<Assimp::Importer>();
    result.scene = result.importer->ReadFile(path, meshbuilder::modelImportFlags(flipUVs));
    finishImport(result, meshbuilder::modelDirectory(path));
    return result;
}

ImportedModel importModelFromMemory(
    const void* data, std::size_t size, const char* formatHint, bool flipUVs, const std::string& directory)
{
    ImportedModel result;
    result.importer = std::make_unique<Assimp::Importer>();
    result.scene = result.importer->ReadFileFromMemory(data, size, meshbuilder::modelImportFlags(flipUVs), formatHint);
    finishImport(result, directory);
    return result;
}

void decodeTextures(ImportedModel& model, int maxTextureDimension)
{
    for (ImportedTexture& texture : model.textures)
        texture.source = readTextureSource(texture.path, maxTextureDimension);
    if (model.needsDefaultDiffuse)
        model.defaultDiffuse.source = readTextureSource(model.defaultDiffuse.path, maxTextureDimension);
}
