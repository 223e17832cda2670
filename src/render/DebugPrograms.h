#pragma once

#include "gpu/Shader.h"
#include "render/DebugView.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The window passes' programs built with definitions after their version line (a debug view's,
// the technique settings' variants, or both): for each set of definitions the lighting program
// and the opened models' program, each with and without its alpha cut, the terrain program and
// the sky program, built from their usual files. A set is built the first time it is drawn, so
// start-up and the lit picture never pay for one, and kept by its definitions; past maxSets the
// set drawn longest ago goes, unless it was drawn this frame.
class DebugPrograms {
public:
    struct Variants {
        Shader litWithCut;
        Shader litWithoutCut;
        Shader terrain;
        Shader sky;
        Shader pbrWithCut;
        Shader pbrWithoutCut;
    };

    // The defaults a set is made from; its programs take the defaults' uniform values (lights,
    // samplers) when they are built. With skyLight the opened models' programs are built with
    // the sky's light, as the default ones are once a model brought it.
    struct Defaults {
        const Shader& litWithCut;
        const Shader& litWithoutCut;
        const Shader& terrain;
        const Shader& sky;
        const Shader& pbrWithCut;
        const Shader& pbrWithoutCut;
        bool skyLight = false;
    };

    // A program just built and the program whose uniform values it took.
    struct Copy {
        Shader* built;
        const Shader* from;
    };

    static constexpr std::size_t maxSets = 16;

    // The set for the definitions, built now if it is not yet (the programs built are added to
    // copies when given); null for no definitions, which is drawn with the defaults.
    Variants* variants(const std::string& definitions, const Defaults& defaults, std::vector<Copy>* copies = nullptr);
    // A debug view's set, without other definitions; null for Final.
    Variants* variants(DebugView view, const Defaults& defaults);
    // Whether the set for the definitions (or the view's) exists.
    bool built(const std::string& definitions) const;
    bool built(DebugView view) const;
    // Every program of every set, for the list of the renderer's live programs.
    std::vector<Shader*> programs() const;
    std::size_t setCount() const { return sets.size(); }
    // The sets drawn from now on are drawn in a new frame: those drawn only before may make room.
    void nextFrame() { ++frame; }

private:
    struct Set {
        std::string definitions;
        bool skyLight = false;
        unsigned long lastFrame = 0;
        unsigned long lastUse = 0;
        std::unique_ptr<Variants> programs;
    };
    void makeRoom();

    std::vector<Set> sets;
    unsigned long frame = 0;
    unsigned long uses = 0;
};
