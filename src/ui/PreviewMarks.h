#pragma once

#include "render/ShadowRegions.h"

#include <vector>

namespace shadow {
class ShadowRedraw;
}

// The rectangles this frame's shadow redraw cleared, to be outlined on the panel's shadow-map
// images. No GL here.
struct PreviewMarks {
    int sunMapSize = 0;
    std::vector<shadow::TexelRect> sun;
    int cubeFaceSize = 0;
    // The shown face's region; empty when the face kept what it held.
    shadow::TexelRect face;
};

// The frame's cleared regions of the sun's map and of one cube face (0..5); a map redrawn
// whole is marked whole.
PreviewMarks previewMarks(const shadow::ShadowRedraw& redraw, int sunMapSize, int cubeFaceSize, int face);

// A rectangle of a mapSize map in the pixels of an imageSize image of it, rounded outward so
// that a region of one texel still covers a pixel; empty stays empty.
shadow::TexelRect rectOnImage(const shadow::TexelRect& rect, int mapSize, int imageSize);
