#pragma once

#include "animation/Animation.h"
#include "model/ModelImport.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A model file the user opened (on the command line, by dropping it on the window, from a kept
// layout line), read on a worker: the same GL-free import as the town's models, its textures
// decoded, its clips read, and its bind-pose bounds measured. A file that cannot be shown is
// refused with one line that says why; nothing of it reaches the GL thread then.
// Every file the import opens, the model and whatever it names (buffers, material libraries,
// textures), is read the bounded way (model/BoundedAssimpIO.h): a pipe, a folder or an
// oversized file beside the model is refused at once with one line naming it.
//
// Unlike the town's models, a user's model is placed by its node transforms, carries its
// metallic-roughness material, vertex colours and embedded textures, and plays node
// animation as well as skins (see ModelImportOptions::userModel).
struct UserModelImport {
    std::string path;  // as given
    std::string name;  // the file's name without its folder
    std::string error; // why the file is refused; empty when it can be shown
    ImportedModel model;
    // The file's clips, one per animation it holds, in file order (empty without any).
    ImportedClip clipSource;
    // The same read without Assimp (glTF): clips already bound to model.boneBindings, one per
    // animation, named in clipNames; bindUserClips hands these over when clipSource is empty.
    std::vector<Animation> boundClips;
    std::vector<std::string> clipNames;
    // The bind pose's box in the model's own space; finite whenever error is empty.
    glm::vec3 boundsMin {0.0f};
    glm::vec3 boundsMax {0.0f};

    bool ok() const { return error.empty(); }
};

// The largest model file read: a file the importer would have to hold whole (plus its own copy
// of the scene, several times larger) beyond this is refused from its size alone.
constexpr std::uintmax_t maxUserModelBytes = 256u * 1024u * 1024u;
// The largest coordinate a placed model may have, in the model's own units: beyond it the town's
// camera, shadows and picking lose all precision.
constexpr float maxUserCoordinate = 1.0e6f;
// A refusal's words from the importer are cut to this many characters.
constexpr std::size_t maxRefusalLength = 160;

class Model;

// Never throws: every failure is the refusal's line.
UserModelImport importUserModel(const std::string& path, int maxTextureDimension);
// The same for a file's bytes already in memory (formatHint: its extension, such as "glb");
// textures outside the bytes are looked for in directory.
UserModelImport importUserModelFromMemory(const void* data, std::size_t size, const char* formatHint,
    const std::string& directory, int maxTextureDimension);

// The bind-pose box of the import's drawn vertices; false when there are none or any is not finite.
bool measureBounds(const ImportedModel& model, glm::vec3& boundsMin, glm::vec3& boundsMax);

// The refusal for a file the user gave, from what the file system says about it alone (empty
// when it may be read): a folder, something that is not a plain file, an empty file, one that
// cannot be opened, one larger than maxUserModelBytes, a GLB whose header claims more bytes than
// the file holds.
std::string refusalBeforeReading(const std::string& path);

// On the GL thread, once the model is uploaded: the file's clips bound to the model's bones, in
// file order. The import's clip scene is let go afterwards.
std::vector<std::unique_ptr<Animation>> bindUserClips(UserModelImport& import, Model& model);
