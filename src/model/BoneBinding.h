#pragma once

#include <glm/glm.hpp>

#include <map>
#include <string>

// A bone's slot in the bone matrix array and its offset matrix (mesh space to bone space).
struct BoneBinding {
    int id = 0;
    glm::mat4 offsetMatrix {1.0f};
};

// Bone name to binding, ordered byte-wise by name; one map per model, shared by its meshes.
using BoneBindingMap = std::map<std::string, BoneBinding>;
