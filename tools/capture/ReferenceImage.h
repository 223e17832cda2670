#pragma once

#include "ImageCompare.h"

#include <string>

// Guarding a look: the last frame against a reference image with the tolerances of the visual
// checks, since software rasterisers differ in the last bits between versions.

// A pixel differs when its largest channel difference is over this many levels.
constexpr int referenceChannelLimit = 8;

struct ReferenceComparison {
    bool sameSize = false;
    double differingFraction = 1.0; // share of the frame's pixels that differ; 1 for another size
    bool differs = true;            // another size, or more than the threshold's share differ
};

// threshold: the largest share of differing pixels (0 to 1) that still counts as the same look.
ReferenceComparison compareWithReference(const RgbImage& frame, const RgbImage& reference, double threshold);

// Reads an image file (PNG, or any format the texture decoder takes) as RGB rows, top row first.
// False with the reason in error when it is missing, not a regular file, too large or not an image.
bool readReferenceImage(const std::string& path, RgbImage& image, std::string& error);
