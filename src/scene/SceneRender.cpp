#include "scene/Scene.h"

#include "animation/Animator.h"
#include "camera/Camera.h"
#include "environment/Skybox.h"
#include "environment/Terrain.h"
#include "gpu/Bindings.h"
#include "model/Model.h"
#include "scene/PassProfiler.h"
#include "scene/Renderer.h"
#include "scene/ShadowMaps.h"

#include <string>

namespace {

constexpr float tessMinDistance = 3.0f;
constexpr float tessMaxDistance = 210.0f;
constexpr float tessMinLevel = 0.0f;
constexpr float tessMaxLevel = 60.0f;

const char* const shadowMatrixNames[bindings::cubeFaceCount] = {"shadowMatrices[0]", "shadowMatrices[1]",
    "shadowMatrices[2]", "shadowMatrices[3]", "shadowMatrices[4]", "shadowMatrices[5]"};

// Bone matrices for an animated object, "isAnimated" 0 for the rest, then the object's matrix.
void prepareDepthDraw(Renderer& renderer, Shader& shader, const SceneObject& object)
{
    if (object.animated && object.animator)
        renderer.uploadBoneMatrices(shader, object.animator->finalBoneMatrices);
    else
        shader.setInt("isAnimated", 0);
    shader.setMat4("modelMatrix", object.modelMatrix);
}

} // namespace

void Scene::renderFrame(int width, int height, float deltaTime)
{
    renderFrame(width, height, deltaTime, nullptr);
}

void Scene::renderFrame(int width, int height, float deltaTime, PassProfiler* profiler)
{
    if (!camera || !shadowMaps) // nothing to draw before set-up
        return;

    const glm::vec3 eye = camera->position;
    const glm::mat4 view = camera->getViewMatrix();
    const glm::mat4 projection = camera->getProjectionMatrix();
    const glm::mat4 viewProjection = projection * view;

    // Brackets one pass with the profiler when figures are wanted.
    const auto timed = [profiler](Pass pass, auto&& draw) {
        if (profiler)
            profiler->begin(pass);
        draw();
        if (profiler)
            profiler->end(pass);
    };
    timed(Pass::DirectionalShadow, [&] { renderDirectionalShadowPass(deltaTime); });
    timed(Pass::PointShadow, [&] { renderPointShadowPass(); });
    shadowMaps->endShadowPasses(width, height);
    timed(Pass::Lit, [&] { renderLitPass(eye, viewProjection); });
    timed(Pass::Terrain, [&] { renderTerrain(eye, view, projection); });
    timed(Pass::Sky, [&] { renderSky(view, projection); });
}

void Scene::renderDirectionalShadowPass(float deltaTime)
{
    if (!shadowMaps)
        return;
    shadowMaps->beginDirectionalPass();
    depthShader.use();
    depthShader.setMat4("lightSpaceMatrix", lightSpaceMatrix);
    for (const SceneObject& object : objects) {
        if (object.animated && object.animator)
            object.animator->update(deltaTime);
        prepareDepthDraw(*renderer, depthShader, object);
        if (object.model)
            object.model->draw(depthShader);
    }
}

void Scene::renderPointShadowPass()
{
    if (!shadowMaps)
        return;
    shadowMaps->beginPointPass();
    pointDepthShader.use();
    pointDepthShader.setVec3("lightPos", pointLight.position);
    pointDepthShader.setFloat("farPlane", bindings::pointShadowFarPlane);
    for (size_t face = 0; face < shadowTransforms.size() && face < bindings::cubeFaceCount; ++face)
        pointDepthShader.setMat4(shadowMatrixNames[face], shadowTransforms[face]);
    for (const SceneObject& object : objects) {
        prepareDepthDraw(*renderer, pointDepthShader, object);
        if (object.model)
            object.model->draw(pointDepthShader);
    }
}

void Scene::renderLitPass(const glm::vec3& eye, const glm::mat4& viewProjection)
{
    for (const SceneObject& object : objects) {
        if (object.animated && object.animator)
            renderer->uploadBoneMatrices(lightingShader, object.animator->finalBoneMatrices);
        renderer->drawLitObject(
            object.model, lightingShader, object.modelMatrix, eye, viewProjection, lightSpaceMatrix, object.animated);
    }
}

void Scene::renderTerrain(const glm::vec3& eye, const glm::mat4& view, const glm::mat4& projection)
{
    if (!terrain || !shadowMaps)
        return;
    TessellationSettings settings;
    settings.cameraPos = glm::vec3(eye.x, eye.y - terrain->getHeight(eye.x, eye.z), eye.z);
    settings.minDistance = tessMinDistance;
    settings.maxDistance = tessMaxDistance;
    settings.minTessLevel = tessMinLevel;
    settings.maxTessLevel = tessMaxLevel;
    renderTerrainPass(terrain, terrainShader, glm::mat4(1.0f), view, projection, shadowMaps->depthMap,
        lightSpaceMatrix, settings);
}

void Scene::renderSky(const glm::mat4& view, const glm::mat4& projection)
{
    if (skybox)
        skybox->draw(skyboxShader, view, projection);
}
