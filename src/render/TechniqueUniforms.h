#pragma once

#include "render/TechniqueSettings.h"
#include "render/TechniqueUniformValues.h"

#include <optional>
#include <unordered_map>
#include <vector>

class Shader;

// Sends each of the values to the program that has a uniform of its name (the others are
// skipped); the program need not be current.
void applyTechniqueUniforms(Shader& program, const std::vector<TechniqueUniformValue>& values);

// What each window-pass program last received of the settings' uniforms, so that they are sent
// just before a pass draws with a program, and only when they differ from what it holds: a frame
// with nothing changed sends nothing. A program it never saw holds the town's values (set when
// the town was lit, or copied from a program that holds them), which are the defaults'; a rebuild
// of the same program keeps the values it held.
class TechniqueUniforms {
public:
    // Brings the program's uniforms to the settings' values.
    void bring(Shader& program, const TechniqueSettings& settings);
    // The same for a program built from source and given source's uniform values, which may have
    // been built again since it was last seen (a skin's bone-buffer variant).
    void bringCopy(Shader& program, const Shader& source, const TechniqueSettings& settings);
    // The program was just built with source's uniform values. It holds the defaults' only when
    // source does; else it is sent everything the next time it draws.
    void copied(const Shader& program, const Shader& source);
    // Forgets the programs not in the list (gone with a variant set that made room).
    void keepOnly(const std::vector<Shader*>& live);
    // How many times values were sent to a program so far.
    unsigned sends() const { return sent; }

private:
    struct Held {
        unsigned id = 0;
        // Empty when not known: sent whatever the settings.
        std::optional<std::vector<TechniqueUniformValue>> values;
    };
    const std::vector<TechniqueUniformValue>& defaults();
    // The values of these settings, worked out again only when the settings differ from the
    // last ones asked for: every pass of a frame asks with the same settings.
    const std::vector<TechniqueUniformValue>& valuesOf(const TechniqueSettings& settings);
    Held& heldBy(const Shader& program);

    std::unordered_map<const Shader*, Held> held;
    std::vector<TechniqueUniformValue> defaultValues;
    std::optional<TechniqueSettings> lastSettings;
    std::vector<TechniqueUniformValue> lastValues;
    unsigned sent = 0;
};
