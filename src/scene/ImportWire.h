#pragma once

#include "scene/UserModelImport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The form in which the import process hands a user's model back to the viewer: a versioned,
// little-endian byte stream of the GL-free import (meshes, decoded pictures, bone map, clips
// already bound to it, bounds). The viewer reads it as it would read any file from outside:
// every count, size, offset and index is checked against what the stream and the model hold
// before it is used, so a damaged or hostile child can make the read fail but nothing worse.
namespace importwire {

// "EIMP" and the format's version; a stream of another version is refused as a whole.
constexpr std::uint32_t magic = 0x504D4945u;
constexpr std::uint32_t version = 1;

// The largest stream the viewer takes: more than any model the import limits let through.
constexpr std::size_t maxStreamBytes = std::size_t(3) << 30;

// The import as bytes. The clips must already be bound (UserModelImport::boundClips); an
// Assimp clip scene is not carried. Textures the process left undecoded (DDS, which the viewer
// decodes with its own reader) travel as their origin and bytes.
std::string encode(const UserModelImport& import);

// The import from bytes; false with why (a few words) when anything in them does not hold.
// On false, import is left in an unspecified but valid state. decodeInViewer receives the
// positions of the textures the viewer decodes itself (model.textures, or textures.size() for
// the default diffuse texture).
bool decode(const std::string& bytes, UserModelImport& import, std::string& why,
    std::vector<std::size_t>* decodeInViewer = nullptr);

} // namespace importwire
