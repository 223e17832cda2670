/*
 * Works out which input reaches the viewer, and what the cursor must do when the panel's
 * visibility flips.
 */
#include "ui/PanelVisibility.h"

InputRoute routeInput(bool panelShown, bool pointerOverPanel, bool typingInPanel)
{
    InputRoute route;
    // Hidden, the defaults stand: the viewer gets everything.
    if (!panelShown)
        return route;
    route.mouseTurnsCamera = false;
    route.scrollZooms = !pointerOverPanel;
    route.keysAct = !typingInPanel;
    return route;
}

PanelVisibility::Change PanelVisibility::toggle()
{
    Change change;
    set(!isShown, change);
    return change;
}

bool PanelVisibility::set(bool show, Change& change)
{
    if (show == isShown)
        return false;
    isShown = show;
    change.cursor = cursor();
    // Only hiding recaptures the cursor.
    change.resetMouseReference = !show;
    return true;
}
