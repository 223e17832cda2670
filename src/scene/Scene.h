#pragma once

#include "gpu/Shader.h"
#include "scene/Lights.h"
#include "scene/SceneObject.h"

#include <glm/glm.hpp>

#include <vector>

class Camera;
class PassProfiler;
class StartupProfile;
class Renderer;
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
    void renderFrame(int width, int height, float deltaTime);
    // The same frame with each pass timed by the profiler (for the frame statistics).
    void renderFrame(int width, int height, float deltaTime, PassProfiler* profiler);

    // The passes of one frame, in the order renderFrame runs them (the shadow maps' pass
    // switches open each one; endShadowPasses comes between the point and lit passes).
    // The directional pass advances the animators, so all three object passes show one pose.
    void renderDirectionalShadowPass(float deltaTime);
    void renderPointShadowPass();
    void renderLitPass(const glm::vec3& eye, const glm::mat4& viewProjection);
    void renderTerrain(const glm::vec3& eye, const glm::mat4& view, const glm::mat4& projection);
    void renderSky(const glm::mat4& view, const glm::mat4& projection);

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
