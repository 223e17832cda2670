#include "scene/UserModelImport.h"

#include "common/InputFile.h"
#include "model/BoundedAssimpIO.h"
#include "model/GlbHeader.h"
#include "model/Model.h"
#include "model/gltf/GltfReader.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace {

// One short line: the importer's words may run over several lines and any length.
std::string shortLine(std::string words)
{
    std::replace(words.begin(), words.end(), '\n', ' ');
    std::replace(words.begin(), words.end(), '\r', ' ');
    // The dots count towards the limit: 157 characters and three dots make 160.
    if (words.size() > maxRefusalLength)
        words = words.substr(0, maxRefusalLength - 3) + "...";
    return words;
}

bool hasSomethingToDraw(const ImportedModel& model)
{
    return std::any_of(model.meshes.begin(), model.meshes.end(),
        [](const ImportedMesh& mesh) { return mesh.drawn && !mesh.indices.empty(); });
}

// Everything after the file's bytes are in the importer's hands: the refusals of what it made,
// the textures, the clips' names and the bounds.
void finishImport(UserModelImport& result, int maxTextureDimension)
{
    if (!result.model.imported && !result.model.refusedFiles.empty()) {
        // The file the importer could not do without, named in full: a cut would lose it.
        const RefusedFile& refused = result.model.refusedFiles.front();
        result.error = "cannot read " + refused.path + ": " + refused.reason;
        return;
    }
    if (!result.model.imported) {
        result.error = result.model.error.empty() ? "holds no complete scene"
                                                  : "the importer refused it: " + shortLine(result.model.error);
        return;
    }
    if (result.model.meshes.empty()) {
        result.error = "holds no mesh";
        return;
    }
    if (!hasSomethingToDraw(result.model)) {
        result.error = "holds nothing to draw";
        return;
    }
    if (!measureBounds(result.model, result.boundsMin, result.boundsMax)) {
        result.error = "its coordinates are not finite";
        return;
    }
    const float reach = std::max(glm::length(result.boundsMin), glm::length(result.boundsMax));
    if (!(reach <= maxUserCoordinate)) {
        result.error = "its coordinates reach beyond " + std::to_string(static_cast<long>(maxUserCoordinate)) + " units";
        return;
    }
    decodeTextures(result.model, maxTextureDimension);
}

// Adds one name per animation, null ones included, because bindUserClips uses a name's position as
// the animation's index in the scene. Without a scene the list stays empty and no clip is bound.
void nameClips(UserModelImport& result)
{
    const aiScene* scene = result.clipSource.scene;
    if (scene == nullptr || scene->mAnimations == nullptr)
        return;
    for (unsigned i = 0; i < scene->mNumAnimations; ++i) {
        const aiAnimation* animation = scene->mAnimations[i];
        std::string clipName = animation != nullptr ? animation->mName.C_Str() : "";
        // Unnamed clips are numbered from 1: the second animation becomes "clip 2".
        result.clipNames.push_back(clipName.empty() ? "clip " + std::to_string(i + 1) : clipName);
    }
}

ModelImportOptions userOptions()
{
    ModelImportOptions options;
    options.userModel = true;
    // Assimp hands every format's texture coordinates over with v up (it turns glTF's round
    // itself), while the textures are uploaded first row first: the flip makes them meet.
    options.flipUVs = true;
    return options;
}

// The clips only when the model has some and keeps its bones: reading them is a second pass
// over the file.
bool wantsClips(const UserModelImport& result)
{
    return result.ok() && result.model.animationCount > 0 && !result.model.animationDropped;
}

// The clips come from the scene the model was read from: the file is parsed once.
void keepClips(UserModelImport& result, std::unique_ptr<Assimp::Importer>& importer)
{
    if (!wantsClips(result) || !importer || importer->GetScene() == nullptr)
        return;
    result.clipSource.path = result.path;
    result.clipSource.scene = importer->GetScene();
    result.clipSource.importer = std::move(importer);
    nameClips(result);
}

// glTF through its own reader; false for a file it leaves to Assimp (Draco-compressed meshes,
// which Assimp decodes).
bool readAsGltf(UserModelImport& result, gltf::GltfImport&& read, int maxTextureDimension)
{
    if (read.needsDraco)
        return false;
    result.error = read.refusal;
    if (!result.ok())
        return true;
    result.model = std::move(read.model);
    finishImport(result, maxTextureDimension);
    if (result.ok()) {
        result.boundClips = std::move(read.clips);
        result.clipNames = std::move(read.clipNames);
    }
    return true;
}

} // namespace

bool measureBounds(const ImportedModel& model, glm::vec3& boundsMin, glm::vec3& boundsMax)
{
    // The box starts inside out, so the first vertex sets both corners. The lower limit is -max()
    // because min() of a float is the smallest positive value.
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(-std::numeric_limits<float>::max());
    bool any = false;
    for (const ImportedMesh& mesh : model.meshes) {
        if (!mesh.drawn)
            continue;
        for (const Vertex& vertex : mesh.vertices) {
            const glm::vec3& p = vertex.position;
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                return false;
            low = glm::min(low, p);
            high = glm::max(high, p);
            any = true;
        }
    }
    if (!any)
        return false;
    // The caller's corners are written only on success; after a false return they keep their old
    // values.
    boundsMin = low;
    boundsMax = high;
    return true;
}

std::string refusalBeforeReading(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status))
        return "no such file";
    if (fs::is_directory(status))
        return "is a folder, not a model file";
    // A pipe or a device would be read without end.
    if (!fs::is_regular_file(status))
        return "is not a plain file";
    const std::uintmax_t size = fs::file_size(path, error);
    if (error)
        return "cannot be read";
    if (size == 0)
        return "is empty";
    if (size > maxUserModelBytes)
        return "is larger than " + std::to_string(maxUserModelBytes / (1024 * 1024)) + " MB";
    // Opened the bounded way: the name may have become a pipe since it was looked at.
    const OpenedInputFile file = openInputFile(path, maxUserModelBytes);
    if (!file.open())
        return "cannot be read";
    unsigned char head[glbHeadBytes] = {};
    const std::size_t got = file.readAt(0, head, sizeof head);
    return glbLengthRefusal(head, got, size);
}

UserModelImport importUserModel(const std::string& path, int maxTextureDimension)
{
    UserModelImport result;
    result.path = path;
    result.name = std::filesystem::path(path).filename().string();
    result.error = refusalBeforeReading(path);
    if (!result.ok())
        return result;
    if (gltf::isGltfPath(path) && readAsGltf(result, gltf::readGltfFile(path), maxTextureDimension))
        return result;
    std::unique_ptr<Assimp::Importer> importer;
    result.model = importModel(path, userOptions(), importer);
    finishImport(result, maxTextureDimension);
    keepClips(result, importer);
    return result;
}

UserModelImport importUserModelFromMemory(const void* data, std::size_t size, const char* formatHint,
    const std::string& directory, int maxTextureDimension)
{
    UserModelImport result;
    result.path = directory + "/(memory)." + formatHint;
    result.name = std::string("(memory).") + formatHint;
    if (size == 0) {
        result.error = "is empty";
        return result;
    }
    if (size > maxUserModelBytes) {
        result.error = "is larger than " + std::to_string(maxUserModelBytes / (1024 * 1024)) + " MB";
        return result;
    }
    result.error = glbLengthRefusal(static_cast<const unsigned char*>(data), std::min(size, glbHeadBytes), size);
    if (!result.ok())
        return result;
    if (gltf::isGltfFormat(formatHint)
        && readAsGltf(result, gltf::readGltf(static_cast<const unsigned char*>(data), size, directory), maxTextureDimension))
        return result;
    std::unique_ptr<Assimp::Importer> importer;
    result.model = importModelFromMemory(data, size, formatHint, userOptions(), directory, importer);
    finishImport(result, maxTextureDimension);
    keepClips(result, importer);
    return result;
}

std::vector<std::unique_ptr<Animation>> bindUserClips(UserModelImport& import, Model& model)
{
    std::vector<std::unique_ptr<Animation>> clips;
    if (import.clipSource.scene == nullptr) {
        for (Animation& clip : import.boundClips)
            clips.push_back(std::make_unique<Animation>(std::move(clip)));
        import.boundClips.clear();
        return clips;
    }
    for (unsigned i = 0; i < import.clipNames.size(); ++i)
        clips.push_back(std::make_unique<Animation>(import.clipSource, i, model.boneBindings, model.boneCount));
    import.clipSource.importer.reset();
    import.clipSource.scene = nullptr;
    return clips;
}
