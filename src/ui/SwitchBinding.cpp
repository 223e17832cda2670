#include "ui/SwitchBinding.h"

#include "app/InputController.h"
#include "camera/Camera.h"
#include "common/RenderSwitches.h"

SwitchState readSwitches(const InputController& input)
{
    SwitchState state;
    state.wireframe = input.wireframe;
    state.pointLight = pointLightOn;
    state.normalMapping = normalMappingOn;
    return state;
}

bool writeSwitches(InputController& input, const SwitchState& wanted)
{
    if (wanted.wireframe != input.wireframe)
        input.toggleWireframe();
    if (wanted.pointLight != pointLightOn)
        pointLightOn = !pointLightOn;
    if (wanted.normalMapping != normalMappingOn) {
        if (input.camera && input.camera->playing)
            return false;
        normalMappingOn = !normalMappingOn;
    }
    return true;
}
