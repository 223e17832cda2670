#pragma once

#include "scene/Lights.h"
#include "scene/Scene.h"

#include <glm/glm.hpp>

namespace scenefixtures {

// The light steps of the scene's set-up for a test scene: the lamp where the test wants it, both
// lights into the two lighting programs, the light matrices and the shadow maps.
inline void lightUp(Scene& scene, const glm::vec3& lampPosition)
{
    scene.pointLight.position = lampPosition;
    scene.lights->addDirectionalLight(scene.dirLight);
    scene.lights->addPointLight(scene.pointLight);
    scene.lights->applyTo(scene.lightingShader);
    scene.lights->applyTo(scene.frames.lit.opaqueProgram);
    // The opened models' programs take the lights when they are built; once built, here.
    for (Shader* opened : {&scene.frames.lit.pbrProgram, &scene.frames.lit.pbrOpaqueProgram})
        if (opened->id != 0)
            scene.lights->applyTo(*opened);
    scene.lightSpaceMatrix = scene.lights->directionalLightSpaceMatrix();
    scene.shadowTransforms = scene.lights->pointShadowMatrices();
    scene.makeShadowMaps();
}

} // namespace scenefixtures
