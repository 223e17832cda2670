#pragma once

namespace shadow {
struct MapRedraw;
}

// The two depth targets of the shadow passes: a 2D map for the sun and a layered cube map for
// the lamp, and the switches that open and close those passes each frame. The GL objects live
// until the context goes.
class ShadowMaps {
public:
    ShadowMaps() = default;
    ShadowMaps(const ShadowMaps&) = delete;
    ShadowMaps& operator=(const ShadowMaps&) = delete;

    // The maps' sides in texels.
    static constexpr int sunMapSize = 4096;
    static constexpr int lampFaceSize = 1024;

    void init();

    // The sun's map bound at its size and cleared, culling off: the directional pass draws both
    // faces of every triangle.
    void beginDirectionalPass() const;
    // The same, clearing only what the plan redraws (through the scissor, which it turns on);
    // the rest of the map keeps what it holds.
    void beginDirectionalPass(const shadow::MapRedraw& plan) const;
    // The lamp's cube bound at its size and all six faces cleared, front faces culled: the cube
    // stores the depth of back faces.
    void beginPointPass() const;
    // The same, clearing only what the plan redraws on each face.
    void beginPointPass(const shadow::MapRedraw& plan) const;
    // Back to the window at width x height with no scissor, cleared, culling off with mode
    // GL_BACK, the sun's map on unit 10 and the cube on unit 11, which stays active.
    void endShadowPasses(int width, int height) const;

    int shadowWidth = sunMapSize;
    int shadowHeight = sunMapSize;
    unsigned depthMapFBO = 0;
    unsigned depthMap = 0;
    int pointShadowSize = lampFaceSize;
    unsigned depthCubeMapFBO = 0;
    unsigned depthCubeMap = 0;
};
