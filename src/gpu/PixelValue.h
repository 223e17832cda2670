#pragma once

// First channel of pixel (x, y) of tightly packed 8-bit pixels, as a value from 0 to 1;
// 0 without pixels or outside the image.
float pixelValueAt(const unsigned char* pixels, int width, int height, int channels, int x, int y);
