#include "render/DebugPrograms.h"

#include "gpu/UniformCopy.h"
#include "render/PbrPrograms.h"

#include <algorithm>

namespace {

void takeUniformsFrom(const Shader& from, Shader& to, std::vector<DebugPrograms::Copy>* copies)
{
    copyUniformValues(from.id, to.id);
    if (copies)
        copies->push_back({&to, &from});
}

// Before the first opened model the lighting programs hold the same lights by the same names.
const Shader& pbrSource(const Shader& opened, const Shader& lighting) { return opened.id != 0 ? opened : lighting; }

void buildPbrPair(DebugPrograms::Variants& set, const std::string& definitions, const DebugPrograms::Defaults& defaults,
    std::vector<DebugPrograms::Copy>* copies)
{
    Shader withCut;
    Shader withoutCut;
    buildPbrPrograms(withCut, withoutCut, definitions, defaults.skyLight);
    // Into the set's own shaders, which the renderer's list of programs points at.
    set.pbrWithCut.adopt(withCut.id);
    set.pbrWithCut.stages = withCut.stages;
    withCut.id = 0;
    set.pbrWithoutCut.adopt(withoutCut.id);
    set.pbrWithoutCut.stages = withoutCut.stages;
    withoutCut.id = 0;
    takeUniformsFrom(pbrSource(defaults.pbrWithCut, defaults.litWithCut), set.pbrWithCut, copies);
    takeUniformsFrom(pbrSource(defaults.pbrWithoutCut, defaults.litWithoutCut), set.pbrWithoutCut, copies);
}

} // namespace

DebugPrograms::Variants* DebugPrograms::variants(
    const std::string& definitions, const Defaults& defaults, std::vector<Copy>* copies)
{
    if (definitions.empty())
        return nullptr;
    ++uses;
    for (Set& set : sets) {
        if (set.definitions != definitions)
            continue;
        set.lastFrame = frame;
        set.lastUse = uses;
        if (set.skyLight != defaults.skyLight) {
            // The sky's light came after the set was built: its opened models' programs follow.
            set.skyLight = defaults.skyLight;
            buildPbrPair(*set.programs, definitions, defaults, copies);
        }
        return set.programs.get();
    }
    makeRoom();
    Set set;
    set.definitions = definitions;
    set.skyLight = defaults.skyLight;
    set.lastFrame = frame;
    set.lastUse = uses;
    set.programs = std::make_unique<Variants>();
    Variants& built = *set.programs;
    buildLightingPrograms(built.litWithCut, built.litWithoutCut, definitions);
    buildTerrainProgram(built.terrain, definitions);
    buildSkyboxProgram(built.sky, definitions);
    takeUniformsFrom(defaults.litWithCut, built.litWithCut, copies);
    takeUniformsFrom(defaults.litWithoutCut, built.litWithoutCut, copies);
    takeUniformsFrom(defaults.terrain, built.terrain, copies);
    takeUniformsFrom(defaults.sky, built.sky, copies);
    buildPbrPair(built, definitions, defaults, copies);
    sets.push_back(std::move(set));
    return sets.back().programs.get();
}

DebugPrograms::Variants* DebugPrograms::variants(DebugView view, const Defaults& defaults)
{
    return variants(debugViewDefinitions(view), defaults);
}

// The sets drawn longest ago go until there is room for one more, but none drawn this frame (a
// frame that draws more sets than the bound keeps them all until the next).
void DebugPrograms::makeRoom()
{
    while (sets.size() >= maxSets) {
        auto oldest = sets.end();
        for (auto set = sets.begin(); set != sets.end(); ++set)
            if (set->lastFrame != frame && (oldest == sets.end() || set->lastUse < oldest->lastUse))
                oldest = set;
        if (oldest == sets.end())
            return;
        sets.erase(oldest);
    }
}

bool DebugPrograms::built(const std::string& definitions) const
{
    return std::any_of(sets.begin(), sets.end(), [&](const Set& set) { return set.definitions == definitions; });
}

bool DebugPrograms::built(DebugView view) const
{
    const std::string definitions = debugViewDefinitions(view);
    return !definitions.empty() && built(definitions);
}

std::vector<Shader*> DebugPrograms::programs() const
{
    std::vector<Shader*> list;
    for (const Set& set : sets) {
        Variants& v = *set.programs;
        list.insert(list.end(), {&v.litWithCut, &v.litWithoutCut, &v.terrain, &v.sky, &v.pbrWithCut, &v.pbrWithoutCut});
    }
    return list;
}
