#pragma once

#include "common/RenderSwitches.h"
#include "render/SkinningPrograms.h"

#include <glm/glm.hpp>

#include <vector>

class Model;
class Shader;
struct SceneObject;

// The per-object drawing of a frame. What it keeps is for skins of more than 100 bones only:
// the programs' bone-buffer variants and their buffer.
class Renderer {
public:
    // Sets the lit-pass uniforms and draws the model; nothing happens for a null model. Drawn
    // with the switches at their defaults, or as given (the frame's).
    void drawLitObject(Model* model, Shader& shader, const glm::mat4& modelMatrix, const glm::vec3& viewPos,
        const glm::mat4& viewProjection, const glm::mat4& lightSpaceMatrix, bool animated);
    void drawLitObject(Model* model, Shader& shader, const glm::mat4& modelMatrix, const glm::vec3& viewPos,
        const glm::mat4& viewProjection, const glm::mat4& lightSpaceMatrix, bool animated,
        const RenderSwitches& switches);
    // The lit-pass uniforms that are the same for every object of a frame: "viewProjMatrix",
    // "viewPos", "lightSpaceMatrix", the shadow maps' units, "farPlane" and the two switches.
    // The caller has made the program current.
    void setFrameUniforms(Shader& shader, const glm::mat4& viewProjection, const glm::vec3& viewPos,
        const glm::mat4& lightSpaceMatrix, const RenderSwitches& switches);
    // Makes the program current, sets "isAnimated" to 1 and "boneMatrices[i]" to matrix i; a
    // bone-buffer variant gets them in its buffer instead.
    void uploadBoneMatrices(Shader& shader, const std::vector<glm::mat4>& matrices);
    // The program an object pass draws the object with in place of this one: its bone-buffer
    // variant for a skin of more matrices than the array holds, else the program itself.
    Shader& programFor(Shader& program, const SceneObject& object);

    SkinningPrograms skinning;
};
