/*
 * Turns differences between the two switch sets into toggle actions, so equal switches are left
 * alone.
 */
#include "ui/SwitchBinding.h"

#include "app/InputController.h"

bool writeSwitches(InputController& input, const RenderSwitches& shown, const RenderSwitches& wanted)
{
    // &= does not short-circuit, so one refused action still lets the later ones run.
    bool followed = true;
    if (wanted.wireframe != shown.wireframe)
        followed &= input.perform(Action::ToggleWireframe);
    if (wanted.pointLightOn != shown.pointLightOn)
        followed &= input.perform(Action::TogglePointLight);
    if (wanted.normalMappingOn != shown.normalMappingOn)
        followed &= input.perform(Action::ToggleNormalMapping);
    return followed;
}
