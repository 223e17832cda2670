#pragma once

// The render switches. The input controller owns them and flips them (L, N, Space); the frame
// reads them once at its start. They sit below both so that scene code needs no app code.
extern bool pointLightOn;
extern bool normalMappingOn;
// Polygons of the window passes drawn as lines; set where the wireframe toggle is applied.
extern bool wireframeOn;

bool isPointLightOn();
bool isNormalMappingOn();

// The switches as one frame reads them.
struct RenderSwitches {
    bool wireframe = false;
    bool pointLight = true;
    bool normalMapping = true;
};

RenderSwitches currentRenderSwitches();
