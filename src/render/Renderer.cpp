/*
 * Sets the uniforms a lit or skinned draw needs and picks the program that can hold an object's
 * bones. An object's path is programFor to choose the program, uploadBoneMatrices for an animated
 * skin, then the draw. Both skinning methods rely on the same SkinningPrograms member, which tells
 * a bone-buffer variant from a plain program.
 */
#include "render/Renderer.h"

#include "gpu/Bindings.h"
#include "gpu/Shader.h"
#include "model/Model.h"

#include <string>

namespace {

// "boneMatrices[0]" .. "boneMatrices[99]", formed once for the whole run rather than per upload.
const std::vector<std::string>& boneMatrixNames()
{
    // Built on the first call and kept, so later uploads form no strings for the indices it
    // covers.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> built;
        built.reserve(bindings::maxBoneMatrices);
        for (int i = 0; i < bindings::maxBoneMatrices; ++i)
            built.push_back("boneMatrices[" + std::to_string(i) + "]");
        return built;
    }();
    return names;
}

} // namespace

void Renderer::drawLitObject(Model* model, Shader& shader, const glm::mat4& modelMatrix, const glm::vec3& viewPos,
    const glm::mat4& viewProjection, const glm::mat4& lightSpaceMatrix, bool animated)
{
    drawLitObject(model, shader, modelMatrix, viewPos, viewProjection, lightSpaceMatrix, animated,
        RenderSwitches {});
}

void Renderer::drawLitObject(Model* model, Shader& shader, const glm::mat4& modelMatrix, const glm::vec3& viewPos,
    const glm::mat4& viewProjection, const glm::mat4& lightSpaceMatrix, bool animated, const RenderSwitches& switches)
{
    // Leaves before the program is made current, so a null model changes no GL state.
    if (model == nullptr)
        return;
    shader.use();
    shader.setMat4("viewProjMatrix", viewProjection);
    shader.setMat4("modelMatrix", modelMatrix);
    shader.setVec3("viewPos", viewPos);
    // Replaces the value uploadBoneMatrices left in the program. The matrices themselves are not
    // set here, so an animated model needs them uploaded beforehand.
    shader.setInt("isAnimated", animated ? 1 : 0);
    shader.setMat4("lightSpaceMatrix", lightSpaceMatrix);
    // A sampler uniform takes a texture unit's number, not a texture name;
    // ShadowMaps::endShadowPasses binds the maps to these same units.
    shader.setInt("shadowMap", static_cast<int>(bindings::directionalShadowUnit));
    shader.setInt("pointShadowMap", static_cast<int>(bindings::pointShadowUnit));
    shader.setFloat("farPlane", bindings::pointShadowFarPlane);
    shader.setInt("pointLightOn", switches.pointLightOn ? 1 : 0);
    shader.setInt("normalMappingOn", switches.normalMappingOn ? 1 : 0);
    model->draw(shader);
}

void Renderer::setFrameUniforms(Shader& shader, const glm::mat4& viewProjection, const glm::vec3& viewPos,
    const glm::mat4& lightSpaceMatrix, const RenderSwitches& switches)
{
    shader.setMat4("viewProjMatrix", viewProjection);
    shader.setVec3("viewPos", viewPos);
    shader.setMat4("lightSpaceMatrix", lightSpaceMatrix);
    shader.setInt("shadowMap", static_cast<int>(bindings::directionalShadowUnit));
    shader.setInt("pointShadowMap", static_cast<int>(bindings::pointShadowUnit));
    shader.setFloat("farPlane", bindings::pointShadowFarPlane);
    shader.setInt("pointLightOn", switches.pointLightOn ? 1 : 0);
    shader.setInt("normalMappingOn", switches.normalMappingOn ? 1 : 0);
}

// A variant is a program of its own: a caller that gets one back must make it current and set the
// pass's uniforms on it again, as PointShadowPass does.
Shader& Renderer::programFor(Shader& program, const SceneObject& object)
{
    return SkinningPrograms::needsBoneBuffer(object) ? skinning.variantOf(program) : program;
}

void Renderer::uploadBoneMatrices(Shader& shader, const std::vector<glm::mat4>& matrices)
{
    shader.use();
    shader.setInt("isAnimated", 1);
    // A variant takes the whole list in one upload and skips the per-matrix uniforms below.
    if (skinning.isVariant(shader)) {
        skinning.upload(matrices);
        return;
    }
    const std::vector<std::string>& names = boneMatrixNames();
    for (size_t i = 0; i < matrices.size(); ++i) {
        // Matrix 7 uses the ready names[7]; an index past the table has its name formed on the
        // spot.
        if (i < names.size())
            shader.setMat4(names[i], matrices[i]);
        else
            shader.setMat4("boneMatrices[" + std::to_string(i) + "]", matrices[i]);
    }
}
