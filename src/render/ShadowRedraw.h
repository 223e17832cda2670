#pragma once

#include "render/CasterBounds.h"
#include "render/ShadowRegions.h"
#include "render/TechniqueSettings.h"

#include <glm/glm.hpp>

#include <array>
#include <cstddef>
#include <vector>

// Which parts of the two shadow maps a frame has to redraw. The maps are kept from frame to
// frame; only what moved since the last frame changes them. Every texel of a depth map holds
// the nearest depth of all casters over it, whatever the order they were drawn in, so clearing
// a region and drawing every caster that reaches into it gives the region exactly what a full
// clear-and-redraw would, and texels that no moved caster reached before or now keep their
// right value. No GL here: the shadow passes turn the regions into scissors and clears.
namespace shadow {

constexpr int cubeFaces = 6;
// Texels added around every projected box (see projectBox).
constexpr int regionMargin = 2;

// What the maps are drawn with. A change of the sun's part redraws the sun's map whole, a
// change of the lamp's part the cube whole, a change of the rest both.
struct ShadowViews {
    // The sun's part.
    glm::mat4 lightSpace {1.0f};
    int directionalSize = 0;
    // The textures drawn into: new targets hold nothing yet.
    unsigned directionalTarget = 0;

    // The lamp's part.
    std::array<glm::mat4, cubeFaces> faces {};
    glm::vec3 lampPosition {0.0f};
    float farPlane = 0.0f;
    int cubeSize = 0;
    unsigned cubeTarget = 0;

    // Both maps'. The programs the two passes draw with, by GL name: a rebuilt program (a
    // shader reload) is a new name, and what the old one drew may differ anywhere.
    unsigned directionalProgram = 0;
    unsigned cubeProgram = 0;
    // Triangles drawn as lines (wireframe) or filled.
    bool lines = false;

    bool sameSun(const ShadowViews& other) const;
    bool sameLamp(const ShadowViews& other) const;
    bool sameForBoth(const ShadowViews& other) const;
    bool operator==(const ShadowViews& other) const;
    bool operator!=(const ShadowViews& other) const { return !(*this == other); }
};

// One scene object as both depth passes draw it this frame.
struct CasterState {
    // What is drawn; null draws nothing.
    const void* model = nullptr;
    // Where the model's vertices lie; null when unknown, which cannot be bounded.
    const CasterBounds* bounds = nullptr;
    glm::mat4 modelMatrix {1.0f};
    // The bone matrices of a skinned draw; null for a still one.
    const std::vector<glm::mat4>* bones = nullptr;
};

// What one map redraws this frame.
struct MapRedraw {
    // Clear the whole map and draw every caster.
    bool whole = false;
    // Directional map: rectangles that share no texel. Cube map: one per face, in face order,
    // empty for a face that keeps what it holds.
    std::vector<TexelRect> regions;
    // The objects to draw, by their place in the list, in list order.
    std::vector<size_t> casters;

    bool anything() const;
};

class ShadowRedraw {
public:
    // Works out this frame's redraw from the objects' states, compared with the last frame's.
    // Objects added at the list's end redraw only where they land; a list that lost objects
    // redraws both maps whole. The Whole policy redraws both maps whole every frame and still
    // remembers the frame, so that the next incremental one starts from it.
    void plan(const ShadowViews& views, const std::vector<CasterState>& objects,
        ShadowRedrawPolicy policy = ShadowRedrawPolicy::Incremental);
    // Forgets the last frame: the next plan redraws both maps whole. For when something else
    // wrote into the maps.
    void invalidate() { remembered = false; }

    const MapRedraw& directional() const { return sun; }
    const MapRedraw& cube() const { return lamp; }
    // Where an object of this frame's plan can land in each map.
    const TexelRect& directionalRect(size_t object) const { return objects[object].sunRect; }
    const TexelRect& faceRect(size_t object, int face) const { return objects[object].lampRects[static_cast<size_t>(face)]; }

private:
    struct Remembered {
        const void* model = nullptr;
        glm::mat4 modelMatrix {1.0f};
        bool skinned = false;
        std::vector<glm::mat4> bones;
        bool bounded = false;
        // Where its vertices lie in the world, when bounded and drawn.
        Box world;
        TexelRect sunRect;
        std::array<TexelRect, cubeFaces> lampRects {};
    };

    static bool sameDraw(const Remembered& before, const CasterState& now);
    // Takes the object's draw and its world box from now; its rectangles are left as they were.
    static void take(Remembered& object, const CasterState& now);
    static void locateInSun(Remembered& object, const ShadowViews& views);
    static void locateInCube(Remembered& object, const ShadowViews& views);
    // A map redrawn whole: its whole image, and every caster that reaches into its volume.
    void planWhole(MapRedraw& map, bool sunMap, const ShadowViews& views, const std::vector<CasterState>& now) const;

    bool remembered = false;
    ShadowViews lastViews;
    std::vector<Remembered> objects;
    MapRedraw sun;
    MapRedraw lamp;
};

} // namespace shadow
