#pragma once

#include "gpu/Shader.h"
#include "render/DebugView.h"

#include <array>
#include <memory>
#include <vector>

// The window passes' programs for the debug views: for each view other than Final, the lighting
// program and the opened models' program, each with and without its alpha cut, the terrain
// program and the sky program, built from their usual files with the view's definitions. A
// view's six are built the first time it is
// drawn, so start-up and the lit picture never pay for them.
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

    // The defaults a view's variants are made from; they take the defaults' uniform values
    // (lights, samplers) when they are built.
    struct Defaults {
        const Shader& litWithCut;
        const Shader& litWithoutCut;
        const Shader& terrain;
        const Shader& sky;
        const Shader& pbrWithCut;
        const Shader& pbrWithoutCut;
    };

    // The view's variants, built now if they are not yet; null for Final, which is drawn with
    // the defaults.
    Variants* variants(DebugView view, const Defaults& defaults);
    // Whether the view's variants exist.
    bool built(DebugView view) const;
    // Every variant built so far, for the list of the renderer's live programs.
    std::vector<Shader*> programs() const;

private:
    std::array<std::unique_ptr<Variants>, debugViewCount> sets;
};
