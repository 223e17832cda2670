#pragma once

#include <tiny_gltf.h>

#include <cstddef>
#include <string>
#include <vector>

// A glTF 2.0 file (JSON or GLB) parsed by tinygltf, before any accessor is decoded: its buffers'
// bytes, and its images' bytes as the file holds them (the program's own decoders take them
// later). Every file it names is read through the program's bounded reader. GL-free.
namespace gltf {

struct GltfDocument {
    tinygltf::Model model;
    bool loaded = false;
    // Why the file could not be read, in the reader's words.
    std::string error;
    // Set when the file requires an extension the reader does not handle: the refusal's words.
    std::string unsupported;
    // Set when a file it names (a buffer) could not be read: "cannot read PATH: REASON", the
    // refusal's words, as for the other formats' side files.
    std::string unreadableFile;
    // Required extensions that only change the surfaces' look, read without (the core materials
    // stand in), in the file's order.
    std::vector<std::string> readWithout;
    // The file's meshes need KHR_draco_mesh_compression: Assimp reads those.
    bool needsDraco = false;
};

// The largest file (the glTF itself, a buffer, a picture) the reader takes.
constexpr std::size_t maxGltfFileBytes = std::size_t(256) * 1024 * 1024;

// Whether the bytes start like a binary glTF.
bool isGlb(const unsigned char* data, std::size_t size);

// Parses the file's bytes; relative URIs are found in directory.
GltfDocument loadGltfDocument(const unsigned char* data, std::size_t size, const std::string& directory);

} // namespace gltf
