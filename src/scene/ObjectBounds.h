#pragma once

#include "model/SceneObject.h"

#include <glm/glm.hpp>

#include <vector>

class Model;

// Boxes around what an object shows, for framing it in the view. No GL: the meshes keep their
// vertices after upload.

// The box of the model's vertices in its own space (the bind pose); false without any vertex
// or with one that is not finite.
bool modelBox(const Model& model, glm::vec3& boxMin, glm::vec3& boxMax);
// The same box with every vertex skinned as the lighting program skins it by these matrices
// (the pose a clip holds); the bind pose when there are none.
bool posedModelBox(
    const Model& model, const std::vector<glm::mat4>& boneMatrices, glm::vec3& boxMin, glm::vec3& boxMax);

// The sum of the model's vertex normals in its own space: which way a flat model faces.
glm::vec3 normalSum(const Model& model);

// The world box around a model-space box carried by a matrix (around its eight corners).
void carryBox(const glm::vec3& boxMin, const glm::vec3& boxMax, const glm::mat4& matrix, glm::vec3& worldMin,
    glm::vec3& worldMax);
