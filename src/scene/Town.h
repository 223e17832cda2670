#pragma once

#include "scene/AddedModel.h"
#include "scene/Lights.h"
#include "model/SceneObject.h"
#include "scene/TownTable.h"

#include <glm/glm.hpp>

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

class Animation;
class Animator;
class Camera;
class Model;
class Shader;
class Skybox;
class SkyLighting;
class Terrain;
class TownLoad;

// What the viewer shows, apart from how it is drawn: the ground and the sky, the models, the
// clips and their animators, the lights and the placed objects. Built from the town table;
// objects can be added and removed at any time between frames.
class Town {
public:
    Town();
    ~Town();
    Town(const Town&) = delete;
    Town& operator=(const Town&) = delete;

    // The loading steps, in the order the scene runs them. Each takes its results from the
    // load in the order the load made them.
    void loadTerrain(TownLoad& load, Shader& terrainProgram);
    // The camera at its start above the ground, walking on it.
    void placeCamera(Camera& camera) const;
    void loadModels(TownLoad& load);
    void loadClips(TownLoad& load);
    // The table's placements in draw order, then the lamp hung from the street light.
    void placeObjects();
    // Both lights into the list and the lighting program, and their shadow matrices.
    void lightUp(Shader& lightingProgram);
    void loadSky(TownLoad& load);

    // Stands the object on the ground (y is taken above it) and returns its place in the list.
    std::size_t addObject(Model* model, const glm::vec3& position, const glm::vec3& scale, const glm::vec3& rotation,
        bool selectable, Animator* animator, bool animated);
    // Takes the object out of the list (the ones after it move up one place); nothing for an
    // index past the end. The town's own models and animators stay loaded; an object opened
    // from a file takes its model, clips and animator with it.
    void removeObject(std::size_t index);
    // Adds an object opened from a file, which the town then owns with its parts: selectable,
    // at this world position (not taken above the ground), animated when it has an animator.
    std::size_t addOpenedObject(std::unique_ptr<AddedModel> parts, const std::string& name,
        const std::string& sourcePath, const glm::vec3& position, const glm::vec3& rotation, const glm::vec3& scale);
    // The parts of an object opened from a file; null for the town's own objects.
    AddedModel* openedPartsOf(const SceneObject& object);
    const AddedModel* openedPartsOf(const SceneObject& object) const;
    // The ground's height at (x, z); 0 without a ground.
    float groundHeight(float x, float z) const;

    std::unique_ptr<Model>& model(town::ModelSlot slot) { return models[static_cast<std::size_t>(slot)]; }
    std::unique_ptr<Animation>& animation(town::ClipSlot slot);
    std::unique_ptr<Animator>& animator(town::ClipSlot slot);

    std::vector<SceneObject> objects;
    std::array<std::unique_ptr<Model>, town::modelSlotCount> models;
    std::unique_ptr<Animation> idleAnimation;
    std::unique_ptr<Animator> idleAnimator;
    std::unique_ptr<Animation> walkAnimation;
    std::unique_ptr<Animator> walkAnimator;
    std::unique_ptr<Terrain> terrain;
    std::unique_ptr<Skybox> skybox;
    // The sky as light for opened models, built from the sky's cube when the first is added
    // (its textures stay bound on their units from then on).
    std::unique_ptr<SkyLighting> skyLighting;
    Lights lights;
    DirectionalLight dirLight;
    PointLight pointLight;
    glm::mat4 lightSpaceMatrix {1.0f};
    std::vector<glm::mat4> shadowTransforms;
    // The parts of the objects opened from files, in the order they were added.
    std::vector<std::unique_ptr<AddedModel>> openedModels;
};
