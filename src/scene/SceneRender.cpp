#include "scene/Scene.h"

#include "animation/Animator.h"
#include "camera/Camera.h"
#include "environment/Skybox.h"
#include "environment/Terrain.h"
#include "gpu/Bindings.h"
#include "model/Model.h"
#include "scene/PassProfiler.h"
#include "scene/PassState.h"
#include "scene/Renderer.h"
#include "scene/ShadowCasters.h"
#include "scene/ShadowMaps.h"

#include <GL/glew.h>

#include <algorithm>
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

void scissorTo(const shadow::TexelRect& rect) { glScissor(rect.x0, rect.y0, rect.width(), rect.height()); }

void handBackWindow(const FrameContext& frame)
{
    applyPassState(windowState(frame.width, frame.height, frame.switches.wireframe));
}

} // namespace

void Scene::renderFrame(int width, int height, float deltaTime)
{
    renderFrame(width, height, deltaTime, RenderSwitches());
}

void Scene::renderFrame(int width, int height, float deltaTime, const RenderSwitches& switches, PassProfiler* profiler)
{
    if (!camera || !shadowMaps) // nothing to draw before set-up
        return;

    update(deltaTime);
    const FrameContext frame = beginFrame(width, height, switches);

    // Brackets one pass with the profiler when figures are wanted.
    const auto timed = [profiler](Pass pass, auto&& draw) {
        if (profiler)
            profiler->begin(pass);
        draw();
        if (profiler)
            profiler->end(pass);
    };
    timed(Pass::DirectionalShadow, [&] { renderDirectionalShadowPass(frame); });
    timed(Pass::PointShadow, [&] { renderPointShadowPass(frame); });
    timed(Pass::Lit, [&] { renderLitPass(frame); });
    timed(Pass::Terrain, [&] { renderTerrain(frame); });
    timed(Pass::Sky, [&] { renderSky(frame); });
}

void Scene::update(float deltaTime)
{
    for (const SceneObject& object : objects)
        if (object.animated && object.animator)
            object.animator->update(deltaTime);
}

FrameContext Scene::beginFrame(int width, int height, const RenderSwitches& switches)
{
    FrameContext frame;
    frame.width = std::max(width, 0);
    frame.height = std::max(height, 0);
    if (camera) {
        frame.eye = camera->position;
        frame.view = camera->getViewMatrix();
        frame.projection = camera->getProjectionMatrix();
        frame.viewProjection = frame.projection * frame.view;
    }
    frame.lightSpaceMatrix = lightSpaceMatrix;
    frame.shadowTransformCount = std::min(shadowTransforms.size(), frame.shadowTransforms.size());
    std::copy_n(shadowTransforms.begin(), frame.shadowTransformCount, frame.shadowTransforms.begin());
    frame.lampPosition = pointLight.position;
    if (shadowMaps) {
        frame.directionalShadowMap = shadowMaps->depthMap;
        frame.pointShadowMap = shadowMaps->depthCubeMap;
        shadowCasters->plan(frame, objects, *shadowMaps);
    }
    frame.switches = switches;
    return frame;
}

void Scene::invalidateShadowMaps() { shadowCasters->invalidate(); }

// Clears the regions that changed and draws into them every caster that reaches them; the
// first frame and whatever cannot be bounded redraw the whole map. Both faces of every
// triangle, always filled: a wireframe window still gets whole shadows.
void Scene::renderDirectionalShadowPass(const FrameContext& frame)
{
    const shadow::MapRedraw& redraw = shadowCasters->redraw.directional();
    if (!shadowMaps || !redraw.anything())
        return;
    PassState state;
    state.framebuffer = shadowMaps->depthMapFBO;
    state.viewportWidth = shadowMaps->shadowWidth;
    state.viewportHeight = shadowMaps->shadowHeight;
    state.culling = Culling::Off;
    state.scissor = true;
    applyPassState(state);

    for (const shadow::TexelRect& region : redraw.regions) {
        scissorTo(region);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    depthShader.use();
    depthShader.setMat4("lightSpaceMatrix", frame.lightSpaceMatrix);
    for (size_t index : redraw.casters) {
        const SceneObject& object = objects[index];
        prepareDepthDraw(*renderer, depthShader, object);
        // One draw per region it reaches, each held to its region.
        for (const shadow::TexelRect& region : redraw.regions) {
            if (!redraw.whole && !shadow::overlaps(shadowCasters->redraw.directionalRect(index), region))
                continue;
            scissorTo(region);
            object.model->draw(depthShader);
        }
    }
    handBackWindow(frame);
}

// The same for the cube: each face keeps what it holds unless a caster that moved reached it
// last frame or reaches it now, and a face that changed is redrawn only within its region, by
// the scissor of the viewport index that the geometry stage gives each face. Front faces are
// culled: the cube stores the depth of back faces.
void Scene::renderPointShadowPass(const FrameContext& frame)
{
    const shadow::MapRedraw& redraw = shadowCasters->redraw.cube();
    if (!shadowMaps || !redraw.anything())
        return;
    PassState state;
    state.framebuffer = shadowMaps->depthCubeMapFBO;
    state.viewportWidth = shadowMaps->pointShadowSize;
    state.viewportHeight = shadowMaps->pointShadowSize;
    state.culling = Culling::FrontFaces;
    state.scissor = true;
    applyPassState(state);

    if (redraw.whole) {
        scissorTo(shadow::wholeImage(shadowMaps->pointShadowSize));
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        const float farDepth = 1.0f;
        for (size_t face = 0; face < redraw.regions.size(); ++face) {
            const shadow::TexelRect& region = redraw.regions[face];
            glScissorIndexed(static_cast<GLuint>(face), region.x0, region.y0, region.width(), region.height());
            if (!region.empty())
                glClearTexSubImage(shadowMaps->depthCubeMap, 0, region.x0, region.y0, static_cast<GLint>(face),
                    region.width(), region.height(), 1, GL_DEPTH_COMPONENT, GL_FLOAT, &farDepth);
        }
    }

    pointDepthShader.use();
    pointDepthShader.setVec3("lightPos", frame.lampPosition);
    pointDepthShader.setFloat("farPlane", bindings::pointShadowFarPlane);
    for (size_t face = 0; face < frame.shadowTransformCount; ++face)
        pointDepthShader.setMat4(shadowMatrixNames[face], frame.shadowTransforms[face]);
    for (size_t index : redraw.casters) {
        const SceneObject& object = objects[index];
        prepareDepthDraw(*renderer, pointDepthShader, object);
        object.model->draw(pointDepthShader);
    }
    handBackWindow(frame);
}

// Starts the window's picture: cleared, both shadow maps on their units (11 left active).
void Scene::renderLitPass(const FrameContext& frame)
{
    PassState state = windowState(frame.width, frame.height, frame.switches.wireframe);
    state.culling = Culling::Off;
    applyPassState(state);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0 + bindings::directionalShadowUnit);
    glBindTexture(GL_TEXTURE_2D, frame.directionalShadowMap);
    glActiveTexture(GL_TEXTURE0 + bindings::pointShadowUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, frame.pointShadowMap);

    for (const SceneObject& object : objects) {
        if (object.animated && object.animator)
            renderer->uploadBoneMatrices(lightingShader, object.animator->finalBoneMatrices);
        renderer->drawLitObject(object.model, lightingShader, object.modelMatrix, frame.eye, frame.viewProjection,
            frame.lightSpaceMatrix, object.animated, frame.switches);
    }
    handBackWindow(frame);
}

// The terrain pass turns culling off for its draw and on again itself.
void Scene::renderTerrain(const FrameContext& frame)
{
    if (!terrain)
        return;
    handBackWindow(frame);
    TessellationSettings settings;
    settings.cameraPos = glm::vec3(frame.eye.x, frame.eye.y - terrain->getHeight(frame.eye.x, frame.eye.z), frame.eye.z);
    settings.minDistance = tessMinDistance;
    settings.maxDistance = tessMaxDistance;
    settings.minTessLevel = tessMinLevel;
    settings.maxTessLevel = tessMaxLevel;
    renderTerrainPass(terrain, terrainShader, glm::mat4(1.0f), frame.view, frame.projection,
        frame.directionalShadowMap, frame.lightSpaceMatrix, settings);
    handBackWindow(frame);
}

// Back faces culled (the cube's inside faces are its front faces); the sky's draw sets and
// restores its own depth function and writes.
void Scene::renderSky(const FrameContext& frame)
{
    if (!skybox)
        return;
    handBackWindow(frame);
    skybox->draw(skyboxShader, frame.view, frame.projection);
    handBackWindow(frame);
}
