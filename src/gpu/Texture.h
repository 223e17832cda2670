#pragma once

#include <string>

// One OpenGL 2D texture loaded from an image file (decoded by stb_image, pixels kept for
// CPU reads) or a DDS file (DXT1/3/5 mip chains uploaded as stored), with its material role.
// The GL texture is never deleted: it lives until the context goes.
class Texture {
public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    void load(const char* path);
    void loadImage(const char* path);
    void loadDDS(const char* path);
    void bind(unsigned unit) const;
    // First channel of the kept pixel at (x, y) divided by 255; 0 outside or without pixels.
    float pixelValue(int x, int y) const;

    unsigned id = 0;
    std::string type;
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* data = nullptr;
};
