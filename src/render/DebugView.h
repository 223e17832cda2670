#pragma once

#include <glm/glm.hpp>

#include <string>
#include <vector>

// What the window shows instead of the lit picture, for looking at one technique at a time.
// Each view other than Final is drawn with variants of the window passes' programs, built
// from the same files with a definition after the version line; Final is the default programs
// themselves. No GL here.
enum class DebugView {
    Final,
    Albedo,
    Normals,
    ShadingNormals,
    Sun,
    Lamp,
    Layers,
    Tessellation,
    Mip,
    Overdraw,
    Uv,
    Metallic,
    Roughness,
    Occlusion,
    Emission,
};

constexpr int debugViewCount = 15;

// Lines drawn over the frame; each one costs a small pass of its own only while it is on.
struct ViewOverlays {
    // The sun's light box and the lamp's reach (its shadow cube's far distance).
    bool lightVolumes = false;
    // The box of each object as the shadow redraw bounds it this frame.
    bool shadowBounds = false;
    // On the panel's shadow-map images: what this frame's redraw cleared.
    bool redrawRegions = false;

    // Those the frame draws (the redraw regions are the panel's).
    bool anyInFrame() const { return lightVolumes || shadowBounds; }
};

// The user's choice, held by the view state and read by the frame.
struct DebugChoice {
    DebugView view = DebugView::Final;
    ViewOverlays overlays;
    // The Khronos PBR Neutral curve on opened models' light before it is encoded; off: their
    // light is clipped at white.
    bool toneMapping = false;
};

// Every view in menu order, Final first.
const std::vector<DebugView>& allDebugViews();
// "final", "albedo", "normals", "shading-normals", ...: the names --view takes.
const char* debugViewName(DebugView view);
// A sentence on what the objects, the terrain and the sky show in the view.
const char* debugViewMeaning(DebugView view);
// The names joined with ", ", for messages.
std::string debugViewNameList();
// False (and the view untouched) for an unknown name; error then says so and lists the names.
bool parseDebugView(const std::string& name, DebugView& view, std::string& error);

// The lines put after a program's version line: empty for Final, else "#define DEBUG_VIEW\n"
// followed by the view's own definition, such as "#define DEBUG_VIEW_ALBEDO\n".
std::string debugViewDefinitions(DebugView view);

// The colour ramp of the tessellation, mip and overdraw views, t from 0 (dark blue) through
// cyan, green and yellow to 1 (dark red); the GLSL of the views computes the same.
glm::vec3 debugRamp(float t);

namespace overdraw {
// One fragment adds this to each channel of the window (one step of an 8-bit channel).
constexpr float fragmentStep = 1.0f / 255.0f;
// Counts from 1 to this spread over the ramp; more than this shows as this.
constexpr int rampTop = 8;
// The colour a pixel that received count fragments gets from the resolve: black for 0.
glm::vec3 countColour(int count);
} // namespace overdraw

// The ramp's scales for the views that show a level.
constexpr float tessellationRampTop = 64.0f;
constexpr float mipRampTop = 8.0f;
// Objects in the terrain-only views (layers, tessellation) and the sky where it has nothing to show.
constexpr float objectNeutralGrey = 0.5f;
