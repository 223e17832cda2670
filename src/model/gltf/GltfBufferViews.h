#pragma once

#include "model/gltf/GltfAccessor.h"

#include <tiny_gltf.h>

#include <string>
#include <vector>

// The bytes of each of a document's buffer views: a slice of its buffer, or what an
// EXT_meshopt_compression view decodes to (its fallback buffer is never read). A view whose
// claims do not fit its buffer has no bytes, so an accessor over it is refused.
namespace gltf {

struct BufferViewBytes {
    std::vector<ByteSpan> views;
    // Decompressed views own their bytes here.
    std::vector<std::vector<unsigned char>> decoded;
};

// The most one file's compressed views may decode to, all together.
constexpr std::size_t maxDecodedBytes = std::size_t(1) << 30;

// False with the reason when a compressed view cannot be decoded.
bool resolveBufferViews(const tinygltf::Model& model, BufferViewBytes& bytes, std::string& error);

} // namespace gltf
