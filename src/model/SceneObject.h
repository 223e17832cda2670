#pragma once

#include <glm/glm.hpp>

#include <string>

class Model;
class Animator;

// One placed model instance, as the town keeps it and the frame draws it. The town owns the
// models and animators it points to.
struct SceneObject {
    Model* model = nullptr;
    glm::mat4 modelMatrix {1.0f};
    glm::vec3 position {0.0f};
    glm::vec3 rotation {0.0f}; // degrees about x, y, z
    glm::vec3 scale {1.0f};
    bool animated = false;
    Animator* animator = nullptr;
    bool selectable = false;
    std::string name; // how the layout file and the user know it; empty for unnamed objects
    // The file the user opened it from; empty for the town's own objects, which cannot be removed.
    std::string sourcePath;
};
