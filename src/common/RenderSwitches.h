#pragma once

// The user's render switches as one frame reads them: Space, L and N flip them, the panel and
// the capture tool's options set them. A plain value held by the view state.
struct RenderSwitches {
    // Polygons of the window passes drawn as lines.
    bool wireframe = false;
    // The street light's lamp lights the town.
    bool pointLightOn = true;
    // Normal maps bend the shading normals.
    bool normalMappingOn = true;

    bool isPointLightOn() const { return pointLightOn; }
    bool isNormalMappingOn() const { return normalMappingOn; }
};
