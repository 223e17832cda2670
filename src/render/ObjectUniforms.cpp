/*
 * Hands one object's pose and placement to its model and the shader before it is drawn.
 */
#include "render/ObjectUniforms.h"

#include "animation/Animator.h"
#include "gpu/Shader.h"
#include "model/Model.h"
#include "render/Renderer.h"
#include "model/SceneObject.h"

void setObjectUniforms(Renderer& renderer, Shader& shader, const SceneObject& object)
{
    if (object.animated && object.animator && object.model)
        object.model->showMorphWeights(object.animator->morphWeights);
    // A program keeps its uniforms between draws, so the unanimated case must be written too.
    if (object.animated && object.animator)
        renderer.uploadBoneMatrices(shader, object.animator->finalBoneMatrices);
    else
        shader.setInt("isAnimated", 0);
    shader.setMat4("modelMatrix", object.modelMatrix);
}
