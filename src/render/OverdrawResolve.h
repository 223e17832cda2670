#pragma once

#include "gpu/Shader.h"

// The end of an overdraw frame: the counts the window passes blended into the window become
// the ramp, with its legend in the bottom-left corner. Made the first time an overdraw frame
// ends; the counts are copied aside first, as the window cannot be read while drawn into.
class OverdrawResolve {
public:
    OverdrawResolve() = default;
    ~OverdrawResolve();
    OverdrawResolve(const OverdrawResolve&) = delete;
    OverdrawResolve& operator=(const OverdrawResolve&) = delete;

    // Resolves the window's width x height pixels; leaves blending and depth testing off and
    // the window bound.
    void resolve(int width, int height);

    // The unit the copied counts are read from.
    static constexpr unsigned countsUnit = 0;

    Shader program;

private:
    unsigned counts = 0;
    int countsWidth = 0;
    int countsHeight = 0;
    unsigned vertexArray = 0;
};
