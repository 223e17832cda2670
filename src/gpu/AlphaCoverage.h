#pragma once

// Whether any texel of a decoded image has an alpha under the cut (a fraction of 1). Images
// without an alpha channel (1 or 3 channels) have none. Filtering and mipmaps only average
// texels, so an image without such a texel never samples under the cut either.
bool hasTexelBelowAlpha(const unsigned char* pixels, int width, int height, int channels, float cut);
