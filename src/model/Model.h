#pragma once

#include "gpu/Texture.h"
#include "model/BoneBinding.h"
#include "model/Mesh.h"

#include <assimp/Importer.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Shader;
struct aiMesh;
struct aiNode;
struct aiScene;

// Everything imported from one model file: its meshes with material textures and bone
// influences, the per-model texture cache and the bone-info map that clips extend.
class Model {
public:
    Model(const std::string& path, bool flipUVs);
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    void draw(Shader& shader);
    // Gives every mesh the same new texture set; the paths are used as given.
    void setCustomTextures(const std::string& diffusePath, const std::optional<std::string>& specularPath = std::nullopt,
        const std::optional<std::string>& normalPath = std::nullopt);

    void loadModel(const std::string& path, bool flipUVs);
    void processNode(const aiNode* node);
    Mesh processMesh(const aiMesh* mesh);
    void extractBoneWeights(std::vector<Vertex>& vertices, const aiMesh* mesh);
    void computeTangents(std::vector<Vertex>& vertices, const std::vector<unsigned>& indices);
    std::vector<std::shared_ptr<Texture>> loadMaterialTextures(const aiMesh* mesh);

    Assimp::Importer importer;
    const aiScene* scene = nullptr;
    std::string directory;
    std::vector<Mesh> meshes;
    std::vector<std::shared_ptr<Texture>> loadedTextures;
    std::vector<std::string> loadedTexturePaths;
    // The default diffuse texture of meshes whose material has none; kept apart from the cache.
    std::shared_ptr<Texture> defaultDiffuseTexture;
    BoneBindingMap boneBindings;
    int boneCount = 0;
};
