#pragma once

#include "common/RenderSwitches.h"
#include "gpu/Bindings.h"
#include "render/DebugView.h"
#include "render/TechniqueSettings.h"

#include <glm/glm.hpp>

#include <array>
#include <cstddef>

// Everything one frame's passes read, gathered once at the start of the frame: the camera's
// eye and matrices, the lights' matrices, the shadow textures, the render switches and the debug
// view with its overlays.
struct FrameContext {
    // The window size, never negative (a minimised window gives 0 x 0).
    int width = 0;
    int height = 0;
    glm::vec3 eye {0.0f};
    glm::mat4 view {1.0f};
    glm::mat4 projection {1.0f};
    glm::mat4 viewProjection {1.0f};
    glm::mat4 lightSpaceMatrix {1.0f};
    std::array<glm::mat4, bindings::cubeFaceCount> shadowTransforms {};
    // How many of shadowTransforms the scene has (6 once set up).
    size_t shadowTransformCount = 0;
    glm::vec3 lampPosition {0.0f};
    unsigned directionalShadowMap = 0;
    unsigned pointShadowMap = 0;
    RenderSwitches switches;
    DebugChoice debug;
    TechniqueSettings techniques;
};
