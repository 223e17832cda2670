/*
 * Holds the render flags for the whole process and copies them into a value, so a later flip does
 * not change a copy already taken.
 */
#include "common/RenderSwitches.h"

bool pointLightOn = true;
bool normalMappingOn = true;
bool wireframeOn = false;

bool isPointLightOn() { return pointLightOn; }
bool isNormalMappingOn() { return normalMappingOn; }

RenderSwitches currentRenderSwitches()
{
    RenderSwitches switches;
    switches.wireframe = wireframeOn;
    switches.pointLight = pointLightOn;
    switches.normalMapping = normalMappingOn;
    return switches;
}
