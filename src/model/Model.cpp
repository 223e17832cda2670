#include "model/Model.h"

#include "common/Console.h"
#include "model/AssimpConversion.h"
#include "model/MeshBuilder.h"

#include <assimp/material.h>
#include <assimp/scene.h>

namespace {

const char* const defaultDiffusePath = "assets/models/Medieval tower/Medieval tower_mid_Col.jpg";

std::shared_ptr<Texture> loadTexture(const std::string& path, const char* type)
{
    auto texture = std::make_shared<Texture>();
    texture->load(path.c_str());
    texture->type = type;
    return texture;
}

} // namespace

Model::Model(const std::string& path, bool flipUVs) { loadModel(path, flipUVs); }

void Model::draw(Shader& shader)
{
    for (Mesh& mesh : meshes)
        mesh.draw(shader);
}

void Model::loadModel(const std::string& path, bool flipUVs)
{
    scene = importer.ReadFile(path, meshbuilder::modelImportFlags(flipUVs));
    if (scene == nullptr || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0 || scene->mRootNode == nullptr) {
        outLine("ERROR::ASSIMP:: ", importer.GetErrorString());
        return;
    }
    directory = meshbuilder::modelDirectory(path);
    outLine("Model directory: ", directory);
    processNode(scene->mRootNode);
}

void Model::processNode(const aiNode* node)
{
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        const unsigned meshIndex = node->mMeshes[i];
        if (meshIndex >= scene->mNumMeshes)
            continue;
        const aiMesh* mesh = scene->mMeshes[meshIndex];
        // Only triangles are drawn (and cast shadows); lines and points would be read as
        // triangles by the draw.
        const size_t skipped = meshbuilder::nonTriangleFaces(*mesh);
        if (skipped > 0) {
            outLine(meshbuilder::skippedFacesReport(toStdString(mesh->mName), skipped, mesh->mNumFaces));
            if (skipped == mesh->mNumFaces)
                continue;
        }
        meshes.push_back(processMesh(mesh));
    }
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        processNode(node->mChildren[i]);
}

Mesh Model::processMesh(const aiMesh* mesh)
{
    std::vector<Vertex> vertices = meshbuilder::buildVertices(*mesh);
    extractBoneWeights(vertices, mesh);
    std::vector<unsigned> indices = meshbuilder::collectIndices(*mesh);
    computeTangents(vertices, indices);
    std::vector<std::shared_ptr<Texture>> textures = loadMaterialTextures(mesh);

    Mesh result(std::move(vertices), std::move(indices), std::move(textures));
    if (scene != nullptr && mesh->mMaterialIndex < scene->mNumMaterials)
        result.shininess = meshbuilder::materialShininess(*scene->mMaterials[mesh->mMaterialIndex]);
    return result;
}

void Model::extractBoneWeights(std::vector<Vertex>& vertices, const aiMesh* mesh)
{
    meshbuilder::extractBoneWeights(vertices, *mesh, boneBindings, boneCount);
}

void Model::computeTangents(std::vector<Vertex>& vertices, const std::vector<unsigned>& indices)
{
    meshbuilder::computeTangents(vertices, indices);
}

std::vector<std::shared_ptr<Texture>> Model::loadMaterialTextures(const aiMesh* mesh)
{
    std::vector<std::shared_ptr<Texture>> textures;
    if (scene == nullptr || mesh == nullptr || mesh->mMaterialIndex >= scene->mNumMaterials)
        return textures;
    const aiMaterial* material = scene->mMaterials[mesh->mMaterialIndex];
    if (material == nullptr)
        return textures;

    for (const meshbuilder::TextureRequest& request : meshbuilder::materialTextureRequests(*material, directory)) {
        size_t cached = 0;
        while (cached < loadedTexturePaths.size() && loadedTexturePaths[cached] != request.path)
            ++cached;
        if (cached < loadedTexturePaths.size()) {
            textures.push_back(loadedTextures[cached]);
            continue;
        }
        std::shared_ptr<Texture> texture = loadTexture(request.path, request.type.c_str());
        loadedTextures.push_back(texture);
        loadedTexturePaths.push_back(request.path);
        textures.push_back(texture);
    }

    if (!meshbuilder::hasDiffuseTexture(*material)) {
        outLine("No diffuse texture found for mesh. Using default texture");
        // Loaded for the first mesh that needs it and shared by the rest: a model of many
        // untextured parts would otherwise hold one decoded copy per part.
        if (!defaultDiffuseTexture)
            defaultDiffuseTexture = loadTexture(defaultDiffusePath, "diffuseTexture");
        textures.push_back(defaultDiffuseTexture);
    }
    return textures;
}

void Model::setCustomTextures(
    const std::string& diffusePath, const std::optional<std::string>& specularPath, const std::optional<std::string>& normalPath)
{
    std::vector<std::shared_ptr<Texture>> textures;
    textures.push_back(loadTexture(diffusePath, "diffuseTexture"));
    if (specularPath)
        textures.push_back(loadTexture(*specularPath, "specularTexture"));
    if (normalPath)
        textures.push_back(loadTexture(*normalPath, "normalTexture"));
    for (Mesh& mesh : meshes)
        mesh.textures = textures;
    outLine("Set custom textures for ", meshes.size(), " meshes");
}
