/*
 * Draws the collapsible "View" controls, which edit the debug choice inside the view state in
 * place, with no copy to write back.
 */
#include "ui/ViewSection.h"

#include "app/ViewState.h"
#include "render/DebugView.h"

#include <imgui.h>

void drawViewSection(ViewState& view)
{
    if (!ImGui::CollapsingHeader("View"))
        return;
    DebugChoice& debug = view.debug;
    if (ImGui::BeginCombo("Debug view", debugViewName(debug.view))) {
        for (DebugView candidate : allDebugViews()) {
            const bool chosen = candidate == debug.view;
            // The closed box took its text before this list ran, so it shows a new pick a frame
            // later, while the meaning below already follows it.
            if (ImGui::Selectable(debugViewName(candidate), chosen))
                debug.view = candidate;
            if (chosen)
                ImGui::SetItemDefaultFocus();
        }
        // Called only when BeginCombo returned true, as ImGui requires.
        ImGui::EndCombo();
    }
    ImGui::TextWrapped("%s", debugViewMeaning(debug.view));
    ImGui::Checkbox("Tone mapping (opened models)", &debug.toneMapping);
    ImGui::Checkbox("Sun's light box and lamp's reach", &debug.overlays.lightVolumes);
    ImGui::Checkbox("Objects' shadow bounds", &debug.overlays.shadowBounds);
    ImGui::Checkbox("Cleared regions on the shadow maps", &debug.overlays.redrawRegions);
    if (debug.overlays.redrawRegions)
        ImGui::TextDisabled("Shown in the Shadow maps section.");
}
