#include "render/DebugPrograms.h"

#include "gpu/UniformCopy.h"
#include "render/PbrPrograms.h"

DebugPrograms::Variants* DebugPrograms::variants(DebugView view, const Defaults& defaults)
{
    if (view == DebugView::Final)
        return nullptr;
    std::unique_ptr<Variants>& slot = sets[static_cast<size_t>(view)];
    if (!slot) {
        slot = std::make_unique<Variants>();
        const std::string definitions = debugViewDefinitions(view);
        buildLightingPrograms(slot->litWithCut, slot->litWithoutCut, definitions);
        buildTerrainProgram(slot->terrain, definitions);
        buildSkyboxProgram(slot->sky, definitions);
        buildPbrPrograms(slot->pbrWithCut, slot->pbrWithoutCut, definitions);
        copyUniformValues(defaults.litWithCut.id, slot->litWithCut.id);
        copyUniformValues(defaults.litWithoutCut.id, slot->litWithoutCut.id);
        copyUniformValues(defaults.terrain.id, slot->terrain.id);
        copyUniformValues(defaults.sky.id, slot->sky.id);
        // Before the first opened model the lighting programs hold the same lights by the same names.
        copyUniformValues(defaults.pbrWithCut.id != 0 ? defaults.pbrWithCut.id : defaults.litWithCut.id, slot->pbrWithCut.id);
        copyUniformValues(
            defaults.pbrWithoutCut.id != 0 ? defaults.pbrWithoutCut.id : defaults.litWithoutCut.id, slot->pbrWithoutCut.id);
    }
    return slot.get();
}

bool DebugPrograms::built(DebugView view) const { return sets[static_cast<size_t>(view)] != nullptr; }

std::vector<Shader*> DebugPrograms::programs() const
{
    std::vector<Shader*> list;
    for (const std::unique_ptr<Variants>& set : sets)
        if (set)
            list.insert(list.end(), {&set->litWithCut, &set->litWithoutCut, &set->terrain, &set->sky, &set->pbrWithCut, &set->pbrWithoutCut});
    return list;
}
