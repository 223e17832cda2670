#pragma once

#include "gpu/TextureSource.h"
#include "model/BoneBinding.h"
#include "model/BoundedAssimpIO.h"
#include "model/MeshMaterial.h"
#include "model/MeshPrimitive.h"
#include "model/Vertex.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// One mesh as the import finds it, before any upload.
struct ImportedMesh {
    // The line that says some faces are not drawn; empty when every face is a triangle.
    std::string skippedReport;
    // False when no face is a triangle: the report stands, but no mesh is made.
    bool drawn = true;
    std::vector<Vertex> vertices;
    std::vector<unsigned> indices;
    MeshPrimitive primitive = MeshPrimitive::Triangles;
    // User models only: the mesh's morph targets and the weights it shows when no clip sets them.
    std::vector<MorphTarget> morphTargets;
    std::vector<float> morphWeights;
    // Positions in ImportedModel::textures, in binding order.
    std::vector<std::size_t> textures;
    // The material names no diffuse texture: the mesh gets the default one.
    bool needsDefaultDiffuse = false;
    float shininess = 32.0f;
    // User models only: the factors of the file's material and the vertex colours of its first
    // colour set (empty when it has none). The town's meshes keep the neutral defaults.
    MeshMaterial material;
    std::vector<glm::vec4> colors;
};

// One distinct texture file a model's materials name, in first-use order.
struct ImportedTexture {
    // Where the pixels come from: a file beside the model, bytes the model file carries (a GLB
    // buffer, a data URI), texels the importer already decoded, or one white texel (the
    // neutral map of a user model's material that names none).
    enum class Origin { File, Embedded, EmbeddedTexels, White };

    ImportedTexture() = default;
    ImportedTexture(std::string path, std::string type, TextureSource source)
        : path(std::move(path))
        , type(std::move(type))
        , source(std::move(source))
    {
    }

    std::string path;
    std::string type;
    TextureSource source;
    Origin origin = Origin::File;
    // Embedded: the compressed file's bytes. EmbeddedTexels: RGBA rows, texelWidth x texelHeight.
    std::vector<unsigned char> bytes;
    int texelWidth = 0;
    int texelHeight = 0;
    // A line for the upload to print before it (a user model's unreadable map replaced by white).
    std::string report;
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
    // Built for a user's model (ModelImportOptions::userModel).
    bool userModel = false;
    // The file's animations, before any is read as a clip.
    unsigned animationCount = 0;
    // Set when the import drops the animation (too many bones): the meshes keep their bind pose.
    bool animationDropped = false;
    // Lines the upload prints after the model's directory line.
    std::vector<std::string> reports;
    // The files the import was refused (a pipe, a folder, an oversized file in the place of a
    // buffer or material library). One the importer could do without is also a report line.
    RefusedFiles refusedFiles;
};

// What the import does beyond the town's own models.
struct ModelImportOptions {
    bool flipUVs = false;
    // A model the user opened: the node transforms are applied (baked into unskinned meshes,
    // or carried by a one-bone skin where an animation moves the node), the metallic-roughness
    // material and vertex colours are read, embedded textures are decoded, a material without
    // a base colour map gets white rather than the town's default texture, and a node tree
    // deeper than maxNodeDepth or with more bones than the skinning takes is handled (refused,
    // or shown unanimated) rather than walked or played.
    bool userModel = false;
};

// The deepest node tree a user model may have; deeper files are refused.
constexpr int maxNodeDepth = 1000;

namespace Assimp {
class Importer;
}

// Where meshes without a diffuse texture take theirs from.
extern const char* const defaultDiffuseTexturePath;

// Reads a model file through Assimp with the model import flags and builds its meshes.
ImportedModel importModel(const std::string& path, bool flipUVs);
ImportedModel importModel(const std::string& path, const ModelImportOptions& options);
// The same, handing the importer over with its scene still read (for the clips: the file is
// then parsed once). keep stays empty when the file could not be read.
ImportedModel importModel(
    const std::string& path, const ModelImportOptions& options, std::unique_ptr<Assimp::Importer>& keep);
// The same from bytes in memory (formatHint: the file extension Assimp would see); texture
// paths are formed against directory.
ImportedModel importModelFromMemory(
    const void* data, std::size_t size, const char* formatHint, bool flipUVs, const std::string& directory);
ImportedModel importModelFromMemory(const void* data, std::size_t size, const char* formatHint,
    const ModelImportOptions& options, const std::string& directory);
ImportedModel importModelFromMemory(const void* data, std::size_t size, const char* formatHint,
    const ModelImportOptions& options, const std::string& directory, std::unique_ptr<Assimp::Importer>& keep);
// Reads and decodes every texture the import names (and the default one when a mesh needs it).
void decodeTextures(ImportedModel& model, int maxTextureDimension);
// One texture by its origin. For a user model, a base colour map that cannot be read or decoded
// becomes one white texel (the material's colour then shows) and keeps the failure's line.
void decodeImportedTexture(ImportedTexture& texture, bool userModel, int maxTextureDimension);
