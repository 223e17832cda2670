#pragma once

// The two depth targets of the shadow passes: a 2D map for the sun and a layered cube map for
// the lamp. The shadow passes set their own state. The GL objects live until the context goes.
class ShadowMaps {
public:
    ShadowMaps() = default;
    ShadowMaps(const ShadowMaps&) = delete;
    ShadowMaps& operator=(const ShadowMaps&) = delete;

    // The maps' sides in texels.
    static constexpr int sunMapSize = 4096;
    static constexpr int lampFaceSize = 1024;

    void init();

    int shadowWidth = sunMapSize;
    int shadowHeight = sunMapSize;
    unsigned depthMapFBO = 0;
    unsigned depthMap = 0;
    int pointShadowSize = lampFaceSize;
    unsigned depthCubeMapFBO = 0;
    unsigned depthCubeMap = 0;
};
