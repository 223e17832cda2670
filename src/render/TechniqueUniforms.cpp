/*
 * Sends the settings' uniform values to programs and keeps a record, per program, of what each
 * last received, so that equal values are not sent again. A pass calls bring, or bringCopy for a
 * program built from another, before drawing; both compare the record with the values wanted and
 * send the whole list on a difference. Records are keyed by the Shader's address, and the GL id
 * kept in them shows when a program was rebuilt.
 */
#include "render/TechniqueUniforms.h"

#include "gpu/Shader.h"

#include <GL/glew.h>

#include <algorithm>
#include <iterator>

void applyTechniqueUniforms(Shader& program, const std::vector<TechniqueUniformValue>& values)
{
    for (const TechniqueUniformValue& uniform : values) {
        const int location = program.getUniformLocation(uniform.name);
        // A program without this uniform, or whose linker dropped it as unused, reports -1.
        if (location < 0)
            continue;
        if (uniform.components == 1)
            glProgramUniform1f(program.id, location, uniform.value.x);
        else
            glProgramUniform3f(program.id, location, uniform.value.x, uniform.value.y, uniform.value.z);
    }
}

const std::vector<TechniqueUniformValue>& TechniqueUniforms::defaults()
{
    if (defaultValues.empty())
        defaultValues = techniqueUniformValues(TechniqueSettings());
    return defaultValues;
}

const std::vector<TechniqueUniformValue>& TechniqueUniforms::valuesOf(const TechniqueSettings& settings)
{
    // The returned reference is to a shared member, overwritten by the next call with different
    // settings; bring therefore copies it into the record.
    if (!lastSettings || *lastSettings != settings) {
        lastValues = techniqueUniformValues(settings);
        lastSettings = settings;
    }
    return lastValues;
}

TechniqueUniforms::Held& TechniqueUniforms::heldBy(const Shader& program)
{
    const auto found = held.find(&program);
    if (found != held.end()) {
        // Built again from its files: the rebuild carried the values over.
        found->second.id = program.id;
        return found->second;
    }
    Held& fresh = held[&program];
    fresh.id = program.id;
    // A program met for the first time is taken to hold the defaults, so nothing is sent to it
    // while the settings stay at theirs.
    fresh.values = defaults();
    return fresh;
}

void TechniqueUniforms::bring(Shader& program, const TechniqueSettings& settings)
{
    if (program.id == 0)
        return;
    Held& record = heldBy(program);
    const std::vector<TechniqueUniformValue>& wanted = valuesOf(settings);
    // An empty record means the values are unknown, which forces a send.
    if (record.values && *record.values == wanted)
        return;
    applyTechniqueUniforms(program, wanted);
    record.values = wanted;
    ++sent;
}

void TechniqueUniforms::bringCopy(Shader& program, const Shader& source, const TechniqueSettings& settings)
{
    // The id must be checked before bring, because heldBy overwrites the recorded id and would
    // hide the rebuild.
    const auto found = held.find(&program);
    if (found == held.end() || found->second.id != program.id)
        copied(program, source);
    bring(program, settings);
}

void TechniqueUniforms::copied(const Shader& program, const Shader& source)
{
    const auto from = held.find(&source);
    const bool sourceAtDefaults = from == held.end() || (from->second.values && *from->second.values == defaults());
    Held& record = held[&program];
    record.id = program.id;
    // A variant's own uniforms start at their declared defaults, which match the source's only
    // when the source holds the defaults' values too.
    if (sourceAtDefaults)
        record.values = defaults();
    else
        record.values.reset();
}

// Only addresses are compared, so a program already destroyed may still have a record here.
// Dropping it keeps a later Shader at the same address from inheriting its values.
void TechniqueUniforms::keepOnly(const std::vector<Shader*>& live)
{
    for (auto it = held.begin(); it != held.end();) {
        const bool kept = std::find(live.begin(), live.end(), it->first) != live.end();
        it = kept ? std::next(it) : held.erase(it);
    }
}
