// Feeds arbitrary bytes to the viewer's reader of the import process's stream, as a damaged or
// hostile import process would send them. What the reader accepts must hold every promise the
// upload relies on, and must encode back to the very same bytes.
#include "FuzzCheck.h"
#include "scene/ImportWire.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    UserModelImport import;
    std::string why;
    std::vector<std::size_t> decodeHere;
    if (!importwire::decode(bytes, import, why, &decodeHere)) {
        FUZZ_REQUIRE(!why.empty());
        return 0;
    }
    const ImportedModel& model = import.model;
    for (const ImportedMesh& mesh : model.meshes) {
        for (unsigned index : mesh.indices)
            FUZZ_REQUIRE(index < mesh.vertices.size());
        for (std::size_t texture : mesh.textures)
            FUZZ_REQUIRE(texture < model.textures.size());
        for (const Vertex& vertex : mesh.vertices)
            for (int id : vertex.boneIds)
                FUZZ_REQUIRE(id >= -1 && id < model.boneCount);
    }
    for (const ImportedTexture& texture : model.textures)
        if (texture.source.pixels)
            FUZZ_REQUIRE(texture.source.width > 0 && texture.source.height > 0);
    for (std::size_t position : decodeHere)
        FUZZ_REQUIRE(position <= model.textures.size());
    FUZZ_REQUIRE(import.boundClips.size() == import.clipNames.size());
    // What was read is what was sent, but for the textures the viewer decodes itself afterwards
    // (until then they hold their origin's bytes, not a decoded picture).
    if (decodeHere.empty())
        FUZZ_REQUIRE(importwire::encode(import) == bytes);
    return 0;
}
