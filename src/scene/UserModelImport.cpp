#include "scene/UserModelImport.h"

#include "model/Model.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cmath>
#include <filesystem>
#include <limits>

bool measureBounds(const ImportedModel& model, glm::vec3& boundsMin, glm::vec3& boundsMax)
{
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(-std::numeric_limits<float>::max());
    bool any = false;
    for (const ImportedMesh& mesh : model.meshes) {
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
    boundsMin = low;
    boundsMax = high;
    return true;
}

UserModelImport importUserModel(const std::string& path, int maxTextureDimension)
{
    UserModelImport result;
    result.path = path;
    result.name = std::filesystem::path(path).filename().string();
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        result.error = "is a folder, not a model file";
        return result;
    }
    result.model = importModel(path, false);
    if (!result.model.imported) {
        result.error = result.model.error.empty() ? "the importer could not read it" : result.model.error;
        return result;
    }
    if (result.model.meshes.empty()) {
        result.error = "holds no mesh";
        return result;
    }
    if (!measureBounds(result.model, result.boundsMin, result.boundsMax)) {
        result.error = "its coordinates are not finite";
        return result;
    }
    decodeTextures(result.model, maxTextureDimension);
    result.clipSource = importClip(path);
    if (result.clipSource.scene != nullptr) {
        for (unsigned i = 0; i < result.clipSource.scene->mNumAnimations; ++i) {
            const aiAnimation* animation = result.clipSource.scene->mAnimations[i];
            std::string clipName = animation != nullptr ? animation->mName.C_Str() : "";
            result.clipNames.push_back(clipName.empty() ? "clip " + std::to_string(i + 1) : clipName);
        }
    }
    return result;
}

std::vector<std::unique_ptr<Animation>> bindUserClips(UserModelImport& import, Model& model)
{
    std::vector<std::unique_ptr<Animation>> clips;
    for (unsigned i = 0; i < import.clipNames.size(); ++i)
        clips.push_back(std::make_unique<Animation>(import.clipSource, i, model.boneBindings, model.boneCount));
    import.clipSource.importer.reset();
    import.clipSource.scene = nullptr;
    return clips;
}
