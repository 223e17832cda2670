#pragma once

#include "animation/Animation.h"
#include "model/ModelImport.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

// A model file the user opened (on the command line, by dropping it on the window, from a kept
// layout line), read on a worker: the same GL-free import as the town's models, its textures
// decoded, its clips read, and its bind-pose bounds measured. A file that cannot be shown is
// refused with one line that says why; nothing of it reaches the GL thread then.
struct UserModelImport {
    std::string path;  // as given
    std::string name;  // the file's name without its folder
    std::string error; // why the file is refused; empty when it can be shown
    ImportedModel model;
    // The file's clips, one per animation it holds, in file order (empty without any).
    ImportedClip clipSource;
    std::vector<std::string> clipNames;
    // The bind pose's box in the model's own space; finite whenever error is empty.
    glm::vec3 boundsMin {0.0f};
    glm::vec3 boundsMax {0.0f};

    bool ok() const { return error.empty(); }
};

class Model;

// Never throws: every failure is the refusal's line.
UserModelImport importUserModel(const std::string& path, int maxTextureDimension);

// The bind-pose box of the import's vertices; false when there are none or any is not finite.
bool measureBounds(const ImportedModel& model, glm::vec3& boundsMin, glm::vec3& boundsMax);

// On the GL thread, once the model is uploaded: the file's clips bound to the model's bones, in
// file order. The import's clip scene is let go afterwards.
std::vector<std::unique_ptr<Animation>> bindUserClips(UserModelImport& import, Model& model);
