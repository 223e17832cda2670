#pragma once

#include "common/RenderSwitches.h"
#include "gpu/Shader.h"
#include "render/FrameContext.h"
#include "render/FrameRenderer.h"
#include "scene/Lights.h"
#include "model/SceneObject.h"
#include "scene/Town.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class AddedModels;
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

// The viewer's scene: the town (what is shown) and the frame renderer (how it is drawn), put
// together at set-up and driven one frame at a time; plus picking and editing of the objects.
// The named members below are views into those two parts, which own what they point to.
class Scene {
public:
    explicit Scene(Camera* camera);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void setup();
    // The same, marking each stage of loading in the profile (for the start-up figures).
    void setup(StartupProfile* profile);
    // update and the five passes with the render switches at their defaults; nothing before set-up.
    void renderFrame(int width, int height, float deltaTime);
    // The same frame drawn as the switches and the debug choice say, each pass timed by the
    // profiler when one is given.
    void renderFrame(int width, int height, float deltaTime, const RenderSwitches& switches,
        PassProfiler* profiler = nullptr, const DebugChoice& debug = DebugChoice(),
        const TechniqueSettings& techniques = TechniqueSettings());

    // Advances the animators by deltaTime in list order: the one change of pose in a frame, made
    // before any pass so that all three object passes show the same pose.
    void update(float deltaTime);
    // What a frame draws, lent from the town.
    FrameScene frameScene();
    // Gathers the frame's context and works out what the shadow maps redraw this frame.
    FrameContext beginFrame(int width, int height, const RenderSwitches& switches = RenderSwitches {});
    // Makes the shadow maps (set-up does this) and points shadowMaps at them.
    void makeShadowMaps();
    // Something other than the shadow passes wrote into the shadow maps: the next frame redraws
    // them whole instead of only what moved.
    void invalidateShadowMaps();

    void addObject(Model* model, const glm::vec3& position, const glm::vec3& scale, const glm::vec3& rotation,
        bool selectable, Animator* animator, bool animated);
    // mode 1 rotates the picked object about the axis by amount degrees, mode 0 moves it.
    void editSelected(float amount, const glm::vec3& axis, int mode);
    glm::vec3 selectedPosition() const;
    glm::vec3 selectedRotation() const;

    // Takes an object out of the town (an object opened from a file goes with its model and
    // clips) and makes the shadow maps redraw whole, so nothing of it stays behind in them.
    // False for an index past the end.
    bool removeObject(std::size_t index);
    // What the delete key does: removes the object in view when it was opened from a file; the
    // town's own objects stay. Returns the line that says what happened.
    std::string removeObjectInView();
    // The world box around an object's model as it stands (bind pose); false when it has none.
    bool objectBox(std::size_t index, glm::vec3& boxMin, glm::vec3& boxMax) const;
    // Where a file dropped on the window goes: the ground the view's centre looks at.
    void addDropped(const std::string& path);
    // Scales the object uniformly by factor (not by a step: the new scale itself), keeping the
    // middle of its box's base where it is, so an object on the ground stays standing there.
    // False for an index past the end or a factor that is not finite and positive.
    bool setObjectScale(std::size_t index, float factor);
    // Plays another of an opened object's clips from its start; false when it has no such clip.
    bool playClip(std::size_t index, int clip);
    // Puts an animated object's clip at this time in ticks (wrapped into the clip) and poses it.
    bool setClipTime(std::size_t index, float ticks);

    // The two parts; declared first so that the views below can refer into them.
    Town town;
    FrameRenderer frames;

    Camera* camera;
    Renderer* renderer;                 // frames.renderer
    Lights* lights;                     // town.lights
    std::vector<SceneObject>& objects;  // town.objects
    int selectedIndex = -1;
    // The programs of the passes that draw with them.
    Shader& lightSourceShader;
    Shader& lightingShader;
    Shader& depthShader;
    Shader& pointDepthShader;
    Shader& skyboxShader;
    Shader& terrainShader;
    glm::mat4& lightSpaceMatrix;              // town.lightSpaceMatrix
    std::vector<glm::mat4>& shadowTransforms; // town.shadowTransforms
    ShadowMaps* shadowMaps = nullptr;         // the renderer's, once made
    ShadowCasters* shadowCasters;             // frames.casters
    // The town's owners of its ground, models, sky and clips.
    std::unique_ptr<Terrain>& terrain;
    std::unique_ptr<Model>& backpackModel;
    std::unique_ptr<Model>& smallBuildingModel;
    std::unique_ptr<Model>& houseModel;
    std::unique_ptr<Model>& towerModel;
    std::unique_ptr<Model>& guardModel;
    std::unique_ptr<Model>& girlModel;
    std::unique_ptr<Model>& pavementModel;
    std::unique_ptr<Model>& streetLightModel;
    std::unique_ptr<Model>& signModel;
    std::unique_ptr<Model>& wellModel;
    std::unique_ptr<Model>& waterModel;
    std::unique_ptr<Skybox>& skybox;
    std::unique_ptr<Animation>& idleAnimation;
    std::unique_ptr<Animator>& idleAnimator;
    std::unique_ptr<Animation>& walkAnimation;
    std::unique_ptr<Animator>& walkAnimator;
    DirectionalLight& dirLight; // town.dirLight
    PointLight& pointLight;     // town.pointLight
    // The files the user opens, on their way into the town; goes before the town does.
    std::unique_ptr<AddedModels> added;
};
