/*
 * Turns the scene's objects into the caster states from which the shadow maps' redraw is planned.
 * For each object, plan applies the morph weights, looks up or gathers the model's bounds and
 * records its pose, then passes all states to the redraw planner. The states stay afterwards, so
 * worldBox answers for the latest plan by the object's index.
 */
#include "render/ShadowCasters.h"

#include "animation/Animator.h"
#include "gpu/Bindings.h"
#include "model/Model.h"
#include "render/FrameContext.h"
#include "model/SceneObject.h"
#include "render/ShadowMaps.h"

namespace {

size_t vertexCountOf(const Model& model)
{
    size_t count = 0;
    for (const Mesh& mesh : model.meshes)
        count += mesh.vertexCount();
    return count;
}

} // namespace

const shadow::CasterBounds& ShadowCasters::boundsOf(const Model& model)
{
    // Models do not change once loaded; the count only guards against a new model at an old address.
    const size_t vertexCount = vertexCountOf(model);
    // An entry counts only while both the vertex count and the morph revision match; otherwise the
    // bounds are gathered anew.
    auto found = models.find(&model);
    if (found != models.end() && found->second.vertexCount == vertexCount
        && found->second.morphRevision == model.morphRevision())
        return found->second.bounds;
    // Morph targets moved vertices: what both maps hold of the model is out of date.
    if (found != models.end() && found->second.morphRevision != model.morphRevision())
        redraw.invalidate();
    // Starts from empty bounds, since addMesh gathers mesh after mesh into the same ones and old
    // extents would linger.
    KnownModel known;
    known.vertexCount = vertexCount;
    known.morphRevision = model.morphRevision();
    for (const Mesh& mesh : model.meshes)
        shadow::addMesh(known.bounds, mesh.vertices, bindings::maxBufferBoneMatrices);
    // The reference stays good while other models are added, as an unordered_map does not move its
    // elements; the states point to these bounds.
    KnownModel& slot = models[&model];
    slot = std::move(known);
    return slot.bounds;
}

bool ShadowCasters::worldBox(size_t object, shadow::Box& box) const
{
    box = shadow::Box();
    // Before the first plan there are no states, so every index gives false and a default box.
    if (object >= states.size())
        return false;
    const shadow::CasterState& state = states[object];
    if (!state.model || !state.bounds)
        return false;
    return shadow::worldBounds(*state.bounds, state.modelMatrix, state.bones, box) && !box.empty();
}

void ShadowCasters::plan(const FrameContext& frame, const std::vector<SceneObject>& objects, const ShadowMaps& maps,
    unsigned directionalProgram, unsigned cubeProgram)
{
    shadow::ShadowViews views;
    views.lightSpace = frame.lightSpaceMatrix;
    for (size_t face = 0; face < frame.shadowTransformCount && face < views.faces.size(); ++face)
        views.faces[face] = frame.shadowTransforms[face];
    views.lampPosition = frame.lampPosition;
    views.farPlane = bindings::pointShadowFarPlane;
    // One side stands for both, as ShadowMaps::resize makes the sun map square. It also keeps the
    // texture names, so a name alone would not show a new size.
    views.directionalSize = maps.shadowWidth;
    views.cubeSize = maps.pointShadowSize;
    views.directionalTarget = maps.depthMap;
    views.cubeTarget = maps.depthCubeMap;
    views.directionalProgram = directionalProgram;
    views.cubeProgram = cubeProgram;
    views.lines = frame.switches.wireframe;

    // State i belongs to object i, with or without a model, so indices agree with the object list.
    states.resize(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        const SceneObject& object = objects[i];
        shadow::CasterState& state = states[i];
        // This frame's morph weights first, so the bounds are those of the vertices drawn.
        if (object.model && object.animated && object.animator)
            object.model->showMorphWeights(object.animator->morphWeights);
        state.model = object.model;
        state.bounds = object.model ? &boundsOf(*object.model) : nullptr;
        state.modelMatrix = object.modelMatrix;
        // Points at the animator's own matrices, so the animator must live as long as these states
        // are read. Null means the object is not skinned.
        state.bones = object.animated && object.animator ? &object.animator->finalBoneMatrices : nullptr;
    }
    redraw.plan(views, states, frame.techniques.shadowRedraw);
}
