#pragma once

#include "animation/MorphWeights.h"
#include "gpu/Texture.h"
#include "model/BoneBinding.h"
#include "model/Mesh.h"
#include "model/ModelImport.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Shader;
struct TextureSource;

// Everything imported from one model file: its meshes with material textures and bone
// influences, the per-model texture cache and the bone-info map that clips extend. Built in
// two steps: a GL-free import (importModel, decodeTextures) and the upload here. Nothing of
// the importer or its scene outlives the import.
class Model {
public:
    Model(const std::string& path, bool flipUVs);
    // Uploads an import prepared elsewhere, printing what loading the file would print.
    explicit Model(ImportedModel&& imported);
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    void draw(Shader& shader);
    // Only the meshes of triangles, for the depth programs (points and lines cast no shadow, and
    // the lamp's geometry stage takes triangles); returns how many it drew.
    unsigned drawTriangles(Shader& shader);
    // Shows a clip's morph weights: meshes named in them blend to theirs, the other meshes with
    // morph targets to their defaults. Only what changed is blended and put into its buffer.
    void showMorphWeights(const std::vector<MeshMorphWeights>& weights);
    // Changes whenever a mesh's vertices were blended anew.
    unsigned morphRevision() const;
    // Gives every mesh the same new texture set; the paths are used as given.
    void setCustomTextures(const std::string& diffusePath, const std::optional<std::string>& specularPath = std::nullopt,
        const std::optional<std::string>& normalPath = std::nullopt);
    // The same from files already read and decoded.
    void setCustomTextures(TextureSource&& diffuse, std::optional<TextureSource> specular = std::nullopt,
        std::optional<TextureSource> normal = std::nullopt);

    // Lets go of the CPU copies of what is on the GPU: the meshes' vertices, indices and colours
    // and the textures' decoded pixels. A model with morph targets keeps every mesh's vertices:
    // its blends start from them, and the shadow bounds of the whole model are gathered anew
    // from them when a blend moves it. For models nothing reads back on the CPU afterwards.
    void releaseCpuCopies();

    void loadModel(const std::string& path, bool flipUVs);
    // The GL step: meshes, textures (through the cache) and the bone-info map, in import order.
    void upload(ImportedModel&& imported);

    std::string directory;
    std::vector<Mesh> meshes;
    std::vector<std::shared_ptr<Texture>> loadedTextures;
    std::vector<std::string> loadedTexturePaths;
    // The default diffuse texture of meshes whose material has none; kept apart from the cache.
    std::shared_ptr<Texture> defaultDiffuseTexture;
    BoneBindingMap boneBindings;
    int boneCount = 0;
    // Some mesh has morph targets.
    bool morphs = false;
};
