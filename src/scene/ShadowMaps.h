#pragma once

// The two depth targets of the shadow passes: a 2D map for the sun and a layered cube map for
// the lamp. The passes themselves (SceneRender.cpp) set their own state. The GL objects live
// until the context goes.
class ShadowMaps {
public:
    ShadowMaps() = default;
    ShadowMaps(const ShadowMaps&) = delete;
    ShadowMaps& operator=(const ShadowMaps&) = delete;

    void init();

    int shadowWidth = 4096;
    int shadowHeight = 4096;
    unsigned depthMapFBO = 0;
    unsigned depthMap = 0;
    int pointShadowSize = 1024;
    unsigned depthCubeMapFBO = 0;
    unsigned depthCubeMap = 0;
};
