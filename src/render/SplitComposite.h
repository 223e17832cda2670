#pragma once

#include "gpu/GlObject.h"

// Puts two whole frames of the window side by side: after the first is drawn it keeps the
// window's columns left of the divider line, after the second it writes them back and draws
// the line. Pixels are copied as they are (framebuffer blits, nearest), so each part is exactly
// the frame it came from. The copy lives in a texture of the window's size, made again when
// the size changes. The window is framebuffer 0, single-sampled.
class SplitComposite {
public:
    SplitComposite() = default;
    ~SplitComposite();
    SplitComposite(const SplitComposite&) = delete;
    SplitComposite& operator=(const SplitComposite&) = delete;

    // After the first frame: keeps columns [0, lineBegin) of the window's width x height.
    void keepLeft(int width, int height, int lineBegin);
    // After the second frame: the kept columns go back, and the line fills [lineBegin, lineEnd)
    // from top to bottom. Nothing when nothing was kept at this size.
    void compose(int width, int height, int lineBegin, int lineEnd);

    // Light enough to read on both the sky and the ground.
    static constexpr float lineColour[4] = {1.0f, 0.93f, 0.62f, 1.0f};

private:
    GlTexture kept;
    unsigned framebuffer = 0;
    int keptWidth = 0;
    int keptHeight = 0;
    int keptColumns = 0;
};
