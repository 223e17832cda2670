#pragma once

#include "model/ModelImport.h"

#include <glm/glm.hpp>

#include <string>

struct aiMaterial;
struct aiMesh;
struct aiScene;

// Where a user model's mesh stands: the node that holds it, its transform relative to the
// root, whether an animation moves that node or one above it, and the scene whose embedded
// textures its material may name.
struct UserMeshPlacement {
    const aiScene* scene = nullptr;
    glm::mat4 global {1.0f};
    bool animated = false;
    std::string nodeName;
};

// One mesh's whole import, start to end, with no GL call: vertices, bone slots, the triangle
// list, tangent frames, the material's texture list and shininess. The model supplies the
// directory its texture paths are formed against and collects what its meshes share: bone
// ids (a bone seen first here gets the next one), the distinct texture files, and whether the
// default diffuse texture is needed. A mesh whose faces are all lines or points keeps only its
// report: no bone ids, no textures.
//
// With a placement (a user's model): an unskinned mesh is baked where its node puts it, and
// where an animation moves the node it also becomes a one-bone skin of that node (offset: the
// inverse of the baked transform), so the animator carries it along; a skinned mesh stays in
// its bind space, which its bones' offsets expect. The material's metallic-roughness factors,
// alpha mode, emission and vertex colours are read, and embedded textures are copied out.
ImportedMesh processMesh(const aiMesh& mesh, const aiMaterial* material, ImportedModel& model,
    const UserMeshPlacement* placement = nullptr);
