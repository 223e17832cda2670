#pragma once

#include "animation/Animation.h"
#include "model/ModelImport.h"

#include <cstddef>
#include <string>
#include <vector>

// A user's glTF 2.0 file read without Assimp, into the same GL-free import result: tinygltf
// parses it (every file it names read through the bounded reader), our own code decodes the
// accessors (KHR_mesh_quantization's integer attributes, sparse accessors, EXT_meshopt_compression
// views), places the default scene's meshes, binds skins and reads the clips. Textures are named,
// not yet decoded (decodeTextures does that).
namespace gltf {

struct GltfImport {
    // imported false with error: the file cannot be read (the importer's words).
    ImportedModel model;
    // The clips, bound to model.boneBindings, and their names.
    std::vector<Animation> clips;
    std::vector<std::string> clipNames;
    // The whole refusal for a file that requires an extension not handled here.
    std::string refusal;
    // The file's meshes are Draco-compressed: it is for Assimp, which decodes them.
    bool needsDraco = false;
};

// Whether a file extension (without the dot, any case) is glTF's.
bool isGltfFormat(const std::string& extension);
bool isGltfPath(const std::string& path);

GltfImport readGltfFile(const std::string& path);
// The same from bytes; relative URIs are found in directory.
GltfImport readGltf(const unsigned char* data, std::size_t size, const std::string& directory);

} // namespace gltf
