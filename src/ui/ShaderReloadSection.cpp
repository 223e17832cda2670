/*
 * Draws the reload button, the watcher's state and the current failures. The failure lines are
 * hashed, and the hash is compared with the one stored in the window to decide whether to force
 * the header open. The reloader may be null, which leaves just the button and a note.
 */
#include "ui/ShaderReloadSection.h"

#include "app/ActionTable.h"
#include "app/InputController.h"
#include "render/ShaderReloader.h"

#include <imgui.h>

#include <functional>
#include <string>
#include <vector>

void shaderReloadSection(const ShaderReloader* reloader, InputController& input)
{
    const std::vector<std::string> failures = reloader ? reloader->failures() : std::vector<std::string>();
    // Opened once for each new set of failures, so a broken save is seen without looking for it;
    // which set was last shown is kept in the panel window's own storage.
    std::string joined;
    for (const std::string& line : failures)
        joined += line + "\n";
    // Masked to 31 bits so the hash fits a non-negative int.
    const int signature = static_cast<int>(std::hash<std::string> {}(joined) & 0x7fffffff);
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID key = ImGui::GetID("##shaderfailures");
    if (!failures.empty() && storage->GetInt(key, 0) != signature)
        ImGui::SetNextItemOpen(true);
    // Stored before the header can return early, so a set already shown does not reopen a section
    // the user closed. With no failures it goes back to 0, so the same error coming again opens it
    // again.
    storage->SetInt(key, failures.empty() ? 0 : signature);
    if (!ImGui::CollapsingHeader("Shaders"))
        return;
    // Works through the input controller, so it needs no reloader.
    if (ImGui::Button("Reload all (F9)"))
        input.perform(Action::ReloadShaders);
    if (!reloader) {
        ImGui::TextDisabled("Not watching yet.");
        return;
    }
    ImGui::SameLine();
    ImGui::Text("%d reloaded", reloader->reloaded());
    if (reloader->watching())
        ImGui::TextWrapped("Watching %s/: a saved file rebuilds the programs that use it.", reloader->folder().c_str());
    else
        ImGui::TextWrapped("Not watching %s: %s", reloader->folder().c_str(), reloader->watchError().c_str());
    ImGui::TextDisabled(reloader->parallelCompile() ? "Parallel compiling offered: swapped in when done."
                                                    : "No parallel compiling: a reload takes one long frame.");
    if (reloader->underWay() > 0)
        ImGui::Text("Compiling %d program(s)...", reloader->underWay());
    if (!reloader->lastOutcome().empty())
        ImGui::TextWrapped("Last: %s", reloader->lastOutcome().c_str());
    if (failures.empty())
        return;
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.45f, 0.4f, 1.0f));
    ImGui::TextUnformatted("Failed, the running program stays:");
    for (const std::string& line : failures)
        ImGui::TextWrapped("%s", line.c_str());
    ImGui::PopStyleColor();
}
