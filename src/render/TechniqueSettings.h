#pragma once

#include <glm/glm.hpp>

// How the shadow maps are brought up to date each frame.
enum class ShadowRedrawPolicy {
    // Only where casters moved (the kept maps equal a whole redraw).
    Incremental,
    // Both maps cleared and drawn whole every frame: what the incremental redraw saves.
    Whole,
};

// The parameters of the frame's techniques as one value, owned by the front end beside the view
// state and read by the frame. Every default is the value the town is drawn with when nothing is
// changed: with all of them at their defaults the programs, the maps and the frames are the
// town's own. GL-free; the table of names, ranges and meanings is TechniqueSettingTable.
struct TechniqueSettings {
    // The sun, seen from the ground: azimuth in degrees from +x turning toward +z, elevation in
    // degrees above the horizon. The defaults are the angles of the town's sun direction
    // (-0.4, -0.6, -0.2); at exactly these angles that direction itself is used (see sunDirection).
    static constexpr float defaultSunAzimuth = 26.5650501f;
    static constexpr float defaultSunElevation = 53.3007798f;
    float sunAzimuth = defaultSunAzimuth;
    float sunElevation = defaultSunElevation;
    glm::vec3 sunColor {1.0f, 0.9f, 0.7f};

    // The lamp's colour, and its reach in world units: the distance the town's attenuation
    // (1, 0.09, 0.032) is made for. Another reach scales the distance in the attenuation.
    static constexpr float defaultLampReach = 50.0f;
    glm::vec3 lampColor {1.0f, 1.0f, 1.0f};
    float lampReach = defaultLampReach;

    // The ambient term of both lights (each of its three components); the ground's own ambient
    // share follows it in proportion.
    float ambient = 0.2f;

    // The sun's shadow on objects: a scale of the slope-scaled depth bias, and the depth
    // comparisons per lookup (1, 4, 9 or 16). The same for the ground, which reads the sun's map
    // with a lookup of its own.
    float sunShadowBias = 1.0f;
    int sunShadowFilter = 9;
    float groundShadowBias = 1.0f;
    int groundShadowFilter = 16;
    // The sun's map side in texels: 512, 1024, 2048 or 4096.
    int sunMapSize = 4096;

    // The lamp's shadow: bias scale, comparisons per lookup (1, 4 or 16), and the side of each
    // cube face in texels: 128, 256, 512 or 1024.
    float lampShadowBias = 1.0f;
    int lampShadowFilter = 4;
    int lampMapSize = 1024;

    ShadowRedrawPolicy shadowRedraw = ShadowRedrawPolicy::Incremental;

    // The terrain's tessellation: levels between minTessLevel and maxTessLevel, faded between
    // minDistance and maxDistance from the eye, and the segments an edge as tall as the screen
    // would get.
    float minTessLevel = 0.0f;
    float maxTessLevel = 60.0f;
    float minDistance = 3.0f;
    float maxDistance = 210.0f;
    float segmentsPerScreenHeight = 40.0f;

    // How far normal maps bend the shading normal: 0 flat, 1 as the maps say.
    float normalStrength = 1.0f;

    bool operator==(const TechniqueSettings& other) const;
    bool operator!=(const TechniqueSettings& other) const { return !(*this == other); }
};

// The direction the sun's light travels: exactly the town's (-0.4, -0.6, -0.2) at the default
// angles, so the default frame is the town's own; else the unit vector from the angles.
glm::vec3 sunDirection(const TechniqueSettings& settings);

// The lamp's (constant, linear, quadratic) attenuation for the settings' reach: the town's
// (1, 0.09, 0.032) at the default reach.
glm::vec3 lampAttenuation(const TechniqueSettings& settings);
