/*
 * Turns glTF bytes into an import result in stages, each needing the one before: document, buffer
 * views, node tree, meshes, then clips. The meshes and clips share one ImportedModel, and the list
 * of meshes made for each node carries over from the first to the second. A stage that fails ends
 * the import with a fresh result, so a half-filled model is never returned.
 */
#include "model/gltf/GltfReader.h"

#include "common/InputFile.h"
#include "model/MeshBuilder.h"
#include "model/gltf/GltfAnimation.h"
#include "model/gltf/GltfBufferViews.h"
#include "model/gltf/GltfDocument.h"
#include "model/gltf/GltfMesh.h"
#include "model/gltf/GltfNodes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace gltf {

namespace {

GltfImport failed(std::string error)
{
    GltfImport result;
    result.model.userModel = true;
    result.model.error = std::move(error);
    return result;
}

} // namespace

bool isGltfFormat(const std::string& extension)
{
    std::string lower = extension;
    // Taking unsigned char matters: std::tolower is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "gltf" || lower == "glb";
}

bool isGltfPath(const std::string& path)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    // extension() keeps its dot, so .glb is cut to glb. The empty test comes first because
    // substr(1) on an empty string throws.
    return !extension.empty() && isGltfFormat(extension.substr(1));
}

GltfImport readGltfFile(const std::string& path)
{
    const InputFile file = readInputBytes(path, maxGltfFileBytes);
    if (!file.read())
        return failed("cannot read " + path + ": " + file.reason);
    return readGltf(reinterpret_cast<const unsigned char*>(file.text.data()), file.text.size(),
        meshbuilder::modelDirectory(path));
}

GltfImport readGltf(const unsigned char* data, std::size_t size, const std::string& directory)
{
    GltfDocument document = loadGltfDocument(data, size, directory);
    // The refusals and the Draco case are tested before loaded, so the caller gets the specific
    // outcome and not the general error.
    if (!document.unsupported.empty()) {
        GltfImport result;
        result.refusal = document.unsupported;
        return result;
    }
    if (!document.unreadableFile.empty()) {
        GltfImport result;
        result.refusal = document.unreadableFile;
        return result;
    }
    if (document.needsDraco) {
        GltfImport result;
        result.needsDraco = true;
        return result;
    }
    if (!document.loaded)
        return failed(document.error);
    const tinygltf::Model& gltf = document.model;

    BufferViewBytes views;
    std::string error;
    if (!resolveBufferViews(gltf, views, error))
        return failed(error);
    NodeTree tree;
    if (!buildNodeTree(gltf, animatedNodes(gltf), maxNodeDepth, tree, error))
        return failed(error);

    GltfImport result;
    ImportedModel& model = result.model;
    model.userModel = true;
    model.directory = directory;
    const AccessorSource source {gltf, views};
    MeshContext meshes {gltf, source, tree, model};
    // One slot for every node in the file, so node numbers index it directly; nodes outside the
    // scene keep an empty list.
    std::vector<std::vector<std::size_t>> meshesOfNode(gltf.nodes.size());
    for (int node : tree.order)
        if (!importNodeMesh(meshes, node, meshesOfNode[static_cast<std::size_t>(node)], error))
            return failed(error);
    for (const std::string& extension : document.readWithout)
        model.reports.push_back("It requires " + extension + ", which is not supported: its materials are drawn without it");
    if (meshes.otherMapsDiffer)
        model.reports.push_back("Its normal or emission maps ask for other texture coordinates than its base colour map: "
                                "they are drawn with the base colour map's");

    ClipContext clips {gltf, source, tree, model, meshesOfNode};
    std::size_t skipped = 0;
    // Clips come after the meshes because they are given the filled model and meshesOfNode.
    // Channels that cannot be read are counted and reported without failing the import.
    result.clips = readClips(clips, result.clipNames, skipped);
    if (skipped > 0)
        model.reports.push_back("Skipped " + std::to_string(skipped) + " animation channel(s) that could not be read");
    model.animationCount = static_cast<unsigned>(result.clips.size());
    model.imported = true;
    return result;
}

} // namespace gltf
