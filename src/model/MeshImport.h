#pragma once

#include "model/ModelImport.h"

struct aiMaterial;
struct aiMesh;

// One mesh's whole import, start to end, with no GL call: vertices, bone slots, the triangle
// list, tangent frames, the material's texture list and shininess. The model supplies the
// directory its texture paths are formed against and collects what its meshes share: bone
// ids (a bone seen first here gets the next one), the distinct texture files, and whether the
// default diffuse texture is needed. A mesh whose faces are all lines or points keeps only its
// report: no bone ids, no textures.
ImportedMesh processMesh(const aiMesh& mesh, const aiMaterial* material, ImportedModel& model);
