#pragma once

#include "animation/Animation.h"
#include "animation/Animator.h"
#include "model/Model.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

// What the town keeps for one object the user opened from a file: its own model, the file's
// clips bound to it, the animator that plays one of them (none without clips) and the model's
// bind-pose box. Each such object has all of these to itself, so removing it lets them go.
struct AddedModel {
    std::unique_ptr<Model> model;
    std::vector<std::unique_ptr<Animation>> clips;
    std::vector<std::string> clipNames;
    std::unique_ptr<Animator> animator;
    // The clip the animator plays, by its place in clips; -1 without clips.
    int currentClip = -1;
    glm::vec3 boundsMin {0.0f};
    glm::vec3 boundsMax {0.0f};

    // Plays clip index from its start; false for an index that is not one of the clips.
    bool playClip(int index)
    {
        if (!animator || index < 0 || static_cast<std::size_t>(index) >= clips.size())
            return false;
        animator->currentAnimation = clips[static_cast<std::size_t>(index)].get();
        animator->currentTime = 0.0f;
        animator->update(0.0f);
        currentClip = index;
        return true;
    }
};
