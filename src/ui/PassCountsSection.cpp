/*
 * Draws a table with one row per pass and a closing row of sums, or a note when nothing is being
 * counted.
 */
#include "ui/PassCountsSection.h"

#include <imgui.h>

#include <cinttypes>

void passCountsSection(const std::array<PassCount, passCount>& counts, bool counting)
{
    if (!ImGui::CollapsingHeader("Pass counts"))
        return;
    if (!counting) {
        ImGui::TextDisabled("Counted while the Frame section is open.");
        return;
    }
    // False when the table is clipped away; EndTable() must then not be called.
    if (!ImGui::BeginTable("##passcounts", 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV))
        return;
    ImGui::TableSetupColumn("Pass");
    ImGui::TableSetupColumn("Draws");
    ImGui::TableSetupColumn("Triangles");
    ImGui::TableHeadersRow();
    PassCount total;
    // Pass values double as indices into counts, so the array follows the enum's order.
    for (int i = 0; i < passCount; ++i) {
        const PassCount& count = counts[static_cast<size_t>(i)];
        total.draws += count.draws;
        total.triangles += count.triangles;
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::TextUnformatted(PassProfiler::name(static_cast<Pass>(i)));
        ImGui::TableSetColumnIndex(1);
        ImGui::Text("%u", count.draws);
        ImGui::TableSetColumnIndex(2);
        // PRIu64 gives the right length modifier for a 64-bit count on each platform.
        ImGui::Text("%" PRIu64, count.triangles);
    }
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TextUnformatted("frame");
    ImGui::TableSetColumnIndex(1);
    ImGui::Text("%u", total.draws);
    ImGui::TableSetColumnIndex(2);
    ImGui::Text("%" PRIu64, total.triangles);
    ImGui::EndTable();
}
