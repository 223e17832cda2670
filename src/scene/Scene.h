#pragma once

#include "gpu/Shader.h"
#include "scene/FrameContext.h"
#include "scene/Lights.h"
#include "scene/SceneObject.h"

#include <glm/glm.hpp>

#include <vector>

class Camera;
class PassProfiler;
class StartupProfile;
class Renderer;
class ShadowCasters;
class ShadowMaps;
class Terrain;
class Model;
class Skybox;
class Animation;
class Animator;

// Owns everything that is drawn: programs, terrain, sky, models, clips and animators,
// lights, shadow maps and the placed objects.
class Scene {
public:
    explicit Scene(Camera* camera);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void setup();
    // The same, marking each stage of loading in the profile (for the start-up figures).
    void setup(StartupProfile* profile);
    // update, beginFrame and the five passes; nothing before set-up.
    void renderFrame(int width, int height, float deltaTime);
    // The same frame with the user's switches, each pass timed by the profiler when given.
    void renderFrame(int width, int height, float deltaTime, const RenderSwitches& switches,
        PassProfiler* profiler = nullptr);

    // Advances the animators by deltaTime in list order: the one change of pose in a frame, made
    // before any pass so that all three object passes show the same pose.
    void update(float deltaTime);
    // Gathers the frame's context and works out what the shadow maps redraw this frame.
    FrameContext beginFrame(int width, int height, const RenderSwitches& switches = RenderSwitches());
    // The passes of one frame, in the order renderFrame runs them. Each sets the GL state it
    // draws with and hands the window's back (PassState.h).
    void renderDirectionalShadowPass(const FrameContext& frame);
    void renderPointShadowPass(const FrameContext& frame);
    void renderLitPass(const FrameContext& frame);
    void renderTerrain(const FrameContext& frame);
    void renderSky(const FrameContext& frame);
    // Something other than the shadow passes wrote into the shadow maps: the next frame redraws
    // them whole instead of only what moved.
    void invalidateShadowMaps();

    void addObject(Model* model, const glm::vec3& position, const glm::vec3& scale, const glm::vec3& rotation,
        bool selectable, Animator* animator, bool animated);
    // mode 1 rotates the picked object about the axis by amount degrees, mode 0 moves it.
    void editSelected(float amount, const glm::vec3& axis, int mode);
    glm::vec3 selectedPosition() const;
    glm::vec3 selectedRotation() const;

    Camera* camera;
    Renderer* renderer;
    Lights* lights;
    std::vector<SceneObject> objects;
    int selectedIndex = -1;
    Shader lightSourceShader;
    Shader lightingShader;
    Shader depthShader;
    Shader pointDepthShader;
    Shader skyboxShader;
    Shader terrainShader;
    glm::mat4 lightSpaceMatrix {1.0f};
    std::vector<glm::mat4> shadowTransforms;
    ShadowMaps* shadowMaps = nullptr;
    ShadowCasters* shadowCasters = nullptr;
    Terrain* terrain = nullptr;
    Model* backpackModel = nullptr;
    Model* smallBuildingModel = nullptr;
    Model* houseModel = nullptr;
    Model* towerModel = nullptr;
    Model* guardModel = nullptr;
    Model* girlModel = nullptr;
    Model* pavementModel = nullptr;
    Model* streetLightModel = nullptr;
    Model* signModel = nullptr;
    Model* wellModel = nullptr;
    Model* waterModel = nullptr;
    Skybox* skybox = nullptr;
    Animation* idleAnimation = nullptr;
    Animator* idleAnimator = nullptr;
    Animation* walkAnimation = nullptr;
    Animator* walkAnimator = nullptr;
    DirectionalLight dirLight;
    PointLight pointLight;
};
