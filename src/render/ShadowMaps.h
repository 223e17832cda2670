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

    // The maps' sides in texels when nothing asks for others (the technique settings' defaults).
    static constexpr int sunMapSize = 4096;
    static constexpr int lampFaceSize = 1024;

    void init();
    // Gives the sun's map sunSide x sunSide texels and each cube face lampSide x lampSide (a
    // side under 1 is taken as 1), re-specifying only a map whose size differs: its GL name
    // and parameters stay, its content is undefined until redrawn (the redraw plan sees the new
    // size and redraws it whole). Before init it only sets the sizes init makes. True when a
    // map was re-specified.
    bool resize(int sunSide, int lampSide);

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
