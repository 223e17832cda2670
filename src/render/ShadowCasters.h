#pragma once

#include "render/CasterBounds.h"
#include "render/ShadowRedraw.h"

#include <unordered_map>
#include <vector>

class Model;
class ShadowMaps;
struct FrameContext;
struct SceneObject;

// The scene's side of the kept shadow maps: the bounds of every model that casts, gathered
// from its vertices the first time it is drawn, and the redraw plan of the current frame.
class ShadowCasters {
public:
    // Plans this frame's redraw of both maps from the objects as they are now, drawn by the
    // two depth programs of these GL names, by the frame's redraw policy.
    void plan(const FrameContext& frame, const std::vector<SceneObject>& objects, const ShadowMaps& maps,
        unsigned directionalProgram, unsigned cubeProgram);
    void invalidate() { redraw.invalidate(); }
    // Gathers a model's bounds now, from the vertices it still holds: for a model about to let
    // go of its CPU copies (the bounds then stay, as its vertex count does).
    void learn(const Model& model) { boundsOf(model); }
    // Drops what is known of a model about to be released: another loaded later at the same
    // address must not inherit its bounds.
    void forget(const Model* model) { models.erase(model); }
    // The objects of this frame's plan, by their place in the list.
    size_t plannedObjects() const { return states.size(); }
    // The world box the depth passes can draw that object into this frame, as the redraw plan
    // bounds it; false when it draws nothing or cannot be bounded.
    bool worldBox(size_t object, shadow::Box& box) const;

    shadow::ShadowRedraw redraw;

private:
    struct KnownModel {
        size_t vertexCount = 0;
        unsigned morphRevision = 0;
        shadow::CasterBounds bounds;
    };
    const shadow::CasterBounds& boundsOf(const Model& model);

    std::unordered_map<const Model*, KnownModel> models;
    std::vector<shadow::CasterState> states;
};
