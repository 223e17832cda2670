#pragma once

#include "gpu/TextureSource.h"
#include "model/BoneBinding.h"
#include "model/Vertex.h"

#include <cstddef>
#include <string>
#include <vector>

// One mesh as the import finds it, before any upload.
struct ImportedMesh {
    // The line that says some faces are not drawn; empty when every face is a triangle.
    std::string skippedReport;
    // False when no face is a triangle: the report stands, but no mesh is made.
    bool drawn = true;
    std::vector<Vertex> vertices;
    std::vector<unsigned> indices;
    // Positions in ImportedModel::textures, in binding order.
    std::vector<std::size_t> textures;
    // The material names no diffuse texture: the mesh gets the default one.
    bool needsDefaultDiffuse = false;
    float shininess = 32.0f;
};

// One distinct texture file a model's materials name, in first-use order.
struct ImportedTexture {
    std::string path;
    std::string type;
    TextureSource source;
};

// Everything the CPU can build from one model file: meshes with vertices, bone slots, tangent
// frames and texture lists, the bone-info map, and (after decodeTextures) the pixels of every
// texture. No GL call, so it runs on any thread; Model uploads it on the GL thread. Nothing of
// Assimp's is kept: the importer and its scene are gone by the time the import returns.
struct ImportedModel {
    // False when the file could not be imported; error holds the importer's words.
    bool imported = false;
    std::string error;
    std::string directory;
    std::vector<ImportedMesh> meshes; // in node traversal order
    std::vector<ImportedTexture> textures;
    // Shared by every mesh whose material has no diffuse texture.
    ImportedTexture defaultDiffuse;
    bool needsDefaultDiffuse = false;
    BoneBindingMap boneBindings;
    int boneCount = 0;
};

// Where meshes without a diffuse texture take theirs from.
extern const char* const defaultDiffuseTexturePath;

// Reads a model file through Assimp with the model import flags and builds its meshes.
ImportedModel importModel(const std::string& path, bool flipUVs);
// The same from bytes in memory (formatHint: the file extension Assimp would see); texture
// paths are formed against directory.
ImportedModel importModelFromMemory(
    const void* data, std::size_t size, const char* formatHint, bool flipUVs, const std::string& directory);
// Reads and decodes every texture the import names (and the default one when a mesh needs it).
void decodeTextures(ImportedModel& model, int maxTextureDimension);
