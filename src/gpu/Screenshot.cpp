/*
 * Copies the colour buffer into memory and stores it as a PNG, the saving function simply chaining
 * the two other steps. A size of zero or less gives an empty buffer, which the writer then
 * refuses.
 */
#include "gpu/Screenshot.h"

#include <GL/glew.h>

#include <stb_image_write.h>

#include <cstring>

std::vector<unsigned char> readFramebufferRgb(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    std::vector<unsigned char> bottomUp(rowBytes * static_cast<size_t>(height));
    // GL pads each row to this alignment. At 4, a row 5 pixels wide takes 16 bytes instead of 15
    // and the read would run past the buffer; the caller's setting is put back afterwards.
    GLint previousAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);

    // OpenGL's first row is the bottom one; images start at the top.
    std::vector<unsigned char> topDown(bottomUp.size());
    // With height 3, row 0 is copied from row 2, row 1 from itself and row 2 from row 0.
    for (int row = 0; row < height; ++row)
        std::memcpy(&topDown[static_cast<size_t>(row) * rowBytes],
            &bottomUp[static_cast<size_t>(height - 1 - row) * rowBytes], rowBytes);
    return topDown;
}

bool writeRgbPng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb)
{
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
        return false;
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

bool saveFramebufferPng(const std::string& path, int width, int height)
{
    return writeRgbPng(path, width, height, readFramebufferRgb(width, height));
}
