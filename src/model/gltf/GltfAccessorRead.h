#pragma once

#include "model/gltf/GltfBufferViews.h"

#include <tiny_gltf.h>

#include <cstdint>
#include <string>
#include <vector>

// A document's accessor by its index, decoded over the resolved buffer views.
namespace gltf {

struct AccessorSource {
    const tinygltf::Model& model;
    const BufferViewBytes& views;
};

// Floats (count x components); components is the accessor's element width. False with the
// reason for an index out of range or any layout that does not fit.
bool readFloats(const AccessorSource& source, int accessor, std::vector<float>& out, int& components, std::string& error);
bool readUnsigned(
    const AccessorSource& source, int accessor, std::vector<std::uint32_t>& out, int& components, std::string& error);

} // namespace gltf
